/*
 * Toggles a panel found by name in start, with the tween system doing the movement.
 */
#include "game/state/skin_controller.h"

#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"

namespace game {

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr engine::Vec3 kOpenPlace{0, 0, -104};
constexpr engine::Vec3 kAwayPlace{0, 600, -104};
}  // namespace

void SkinController::start() {
    skinPanel = engine().find("SkinPanel");
}

void SkinController::OpenOrCloseSkinPanel() {
    engine::GameObject* panel = skinPanel.get();
    if (!panel) return;
    // Caught mid-slide at, say, Y 300, the panel counts as away, so a press sends it to 0
    // whichever way it was moving.
    bool atZero = panel->transform().localPosition().y == 0;
    engine().system<engine::TweenSystem>().moveLocal(*panel, atZero ? kAwayPlace : kOpenPlace,
                                                     kSlideSeconds);
}

}  // namespace game
