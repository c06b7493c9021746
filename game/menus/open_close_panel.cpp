/*
 * Eases the panel's scale towards the open or closed vector in update(). Opening and closing only
 * pick the target and enable the behaviour, so a reversal midway continues from the current scale.
 */
#include "game/menus/open_close_panel.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace game {

namespace {
/// Two scales count as equal below this squared distance (a distance under 1e-5).
constexpr float kEqualSquared = 9.9999994e-11f;
}  // namespace

void OpenClosePanel::start() {
    TimeScale = 8;
    ClosePanelVector3 = {0, 0, 0};
    OpenPanelVector3 = {1, 1, 1};
}

void OpenClosePanel::update() {
    engine::Vec3 target = isOpen ? OpenPanelVector3 : ClosePanelVector3;
    engine::Vec3 scale = transform().localScale();
    engine::Vec3 d = target - scale;
    // A fixed share of the remainder need not land exactly on the target, so the last tiny
    // distance is closed by a snap.
    if (d.x * d.x + d.y * d.y + d.z * d.z < kEqualSquared) {
        transform().setLocalScale(target);
        setEnabled(false);
        scale = target;
    }
    // With TimeScale 8, a frame of 0.025 s gives t = 0.2, a fifth of the remaining distance. The
    // clamp keeps a long frame from overshooting.
    float t = std::clamp(static_cast<float>(engine().clock().deltaTime()) * TimeScale, 0.0f, 1.0f);
    transform().setLocalScale(scale + (target - scale) * t);
}

void OpenClosePanel::OpenDialog() {
    isOpen = true;
    setEnabled(true);
}

void OpenClosePanel::CloseDialog() {
    isOpen = false;
    setEnabled(true);
}

}  // namespace game
