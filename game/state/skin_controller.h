#pragma once
/// Slides the skin scene's "SkinPanel" between its two places (local Y 0 and 600) in 0.5 s.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class SkinController : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> skinPanel;

    void start() override;
    /// Bound to a button: at rest at local Y 0 the panel goes to 600, otherwise to 0.
    void OpenOrCloseSkinPanel();
};

}  // namespace game
