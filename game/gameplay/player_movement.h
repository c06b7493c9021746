#pragma once
/// Keeps the object it sits on (the camera) at the offset from the player that it had when the
/// scene started; no rotation, no smoothing.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class PlayerMovement : public engine::Behaviour {
  public:
    /// The object followed. Set in the scene.
    engine::Ref<engine::GameObject> player;
    /// Own world position minus the player's, from the scene's start.
    engine::Vec3 offset{};
    /// A passing jolt on top of the offset (the screen shake of a kill); zero when still.
    engine::Vec3 shake{};

    void start() override;
    void lateUpdate() override;
};

}  // namespace game
