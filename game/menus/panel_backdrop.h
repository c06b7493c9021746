#pragma once
/// Keeps a panel's dimming layer shown exactly while the panel is: whoever opens or closes the
/// panel (its own buttons, a list, a test), the screen beneath is dimmed and takes no taps.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class PanelBackdrop : public engine::Behaviour {
  public:
    /// The dimming layer, a sibling drawn just under the panel.
    engine::Ref<engine::GameObject> backdrop;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
