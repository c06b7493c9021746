#include "game/gameplay/game_over_panel_manager.h"

#include "engine/core/engine.h"
#include "engine/routine/routine_scheduler.h"

namespace game {

namespace {
constexpr const char* kSlide = "Slide";

engine::Coroutine slideLocalY(engine::Ref<engine::GameObject> target, float to, float seconds) {
    engine::GameObject* o = target.get();
    if (!o) co_return;
    float from = o->transform().localPosition().y;
    float elapsed = 0;
    while (true) {
        o = target.get();
        if (!o) co_return;
        elapsed += o->engine().clock().deltaTime();
        float t = elapsed >= seconds ? 1.0f : elapsed / seconds;
        float eased = 1 - (1 - t) * (1 - t);
        engine::Vec3 p = o->transform().localPosition();
        p.y = t >= 1 ? to : from + (to - from) * eased;
        o->transform().setLocalPosition(p);
        if (t >= 1) co_return;
        co_yield nullptr;
    }
}
}  // namespace

void GameOverPanelManager::showGameOverPanel() {
    engine::stopRoutine(*this, kSlide);
    engine::startRoutine(*this, slideLocalY(gameObject(), kShownY, kSlideSeconds), kSlide);
}

void GameOverPanelManager::hideGameOverPanel() {
    engine::stopRoutine(*this, kSlide);
    engine::startRoutine(*this, slideLocalY(gameObject(), kHiddenY, kSlideSeconds), kSlide);
}

}  // namespace game
