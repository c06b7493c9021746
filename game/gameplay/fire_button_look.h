#pragma once
/// The fire button's face: the gun's colour while it has bullets, grey with a dimmed icon at
/// none, so an empty gun shows before the first dry click.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace game {

class Player;

class FireButtonLook : public engine::Behaviour {
  public:
    engine::Ref<Player> player;
    engine::Ref<engine::Graphic> face;
    engine::Ref<engine::Graphic> icon;
    engine::Color loadedColor{0.95f, 0.35f, 0.25f, 0.55f};
    engine::Color emptyColor{0.45f, 0.45f, 0.48f, 0.45f};

    void update() override;
    /// Whether the face shows the empty gun now.
    bool showsEmpty() const { return empty_; }

  private:
    bool empty_ = false;
    bool drawn_ = false;
};

}  // namespace game
