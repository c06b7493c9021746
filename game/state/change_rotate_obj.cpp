#include "game/state/change_rotate_obj.h"

#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/input_axes.h"

namespace game {

void ChangeRotateObj::update() {
    if (!dragging_) return;
    float a = engine::InputAxes::get("Mouse X") * rotationSpeed *
              static_cast<float>(engine().clock().deltaTime());
    if (a == 0) return;
    // The pivot is the object's own position, so only its rotation changes.
    engine::Transform& t = transform();
    float degrees = a * 180.0f / std::numbers::pi_v<float>;
    t.setRotation(engine::Quat::angleAxis(degrees, {0, -1, 0}) * t.rotation());
}

}  // namespace game
