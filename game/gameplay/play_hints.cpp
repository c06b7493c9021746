/*
 * Drives three on-screen hints by polling in update(). The start hint switches off its own object
 * when play begins or is lost. The banner and the notice each keep a deadline in game time,
 * hideAt_, where a negative value means nothing is due to be hidden. Because that is the scaled
 * clock, a pause that stops time also holds their countdowns.
 */
#include "game/gameplay/play_hints.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/score_managment.h"

namespace game {

namespace {
constexpr float kBreathHz = 0.8f;
constexpr float kPopSeconds = 0.25f;
constexpr float kPopFrom = 1.6f;
}  // namespace

namespace {
bool lost(const engine::Ref<GameController>& controller) {
    // Without a controller the game counts as not lost, so the hints work in a scene that has
    // none.
    const GameController* c = controller.get();
    return c && c->isGameOver();
}
}  // namespace

void StartHint::update() {
    ScoreManagment* score = scoreManagment.get();
    if ((score && score->enabled()) || lost(gameController)) {
        gameObject().setActive(false);
        return;
    }
    if (auto* group = gameObject().getComponent<engine::CanvasGroup>()) {
        float t = engine().clock().unscaledTime();
        // Alpha swings between 0.65 - 0.35 = 0.3 and 0.65 + 0.35 = 1, one breath every 1 / 0.8 =
        // 1.25 seconds.
        group->setAlpha(0.65f + 0.35f * std::sin(t * kBreathHz * 2 * 3.14159265f));
    }
}

void WaveBanner::start() {
    if (engine::GameObject* b = banner.get()) b->setActive(false);
}

void WaveBanner::update() {
    ScoreManagment* score = scoreManagment.get();
    engine::GameObject* b = banner.get();
    if (!score || !b) return;
    float now = engine().clock().time();
    // Comparing with the last score seen makes a multiple of 10 trigger once, not on each frame it
    // stands. At 20 points the label reads 20 / 10 + 1 = 3.
    if (score->score != lastScore_) {
        lastScore_ = score->score;
        if (lastScore_ > 0 && lastScore_ % kPointsPerWave == 0) {
            if (engine::TextLabel* n = number.get()) n->setText(std::to_string(waveAt(lastScore_)));
            b->setActive(true);
            b->transform().setLocalScale({kPopFrom, kPopFrom, 1});
            engine().system<engine::TweenSystem>().scale(*b, {1, 1, 1}, kPopSeconds);
            hideAt_ = now + kShowSeconds;
            if (engine::AudioSourceComponent* s = sound.get()) {
                s->setVolume(explosionVolume());
                s->play();
            }
        }
    }
    if (hideAt_ >= 0 && now >= hideAt_) {
        b->setActive(false);
        hideAt_ = -1;
    }
}

void TimedNotice::start() {
    // A deadline already set means show() ran before start(), and that notice must stay up.
    if (hideAt_ < 0) {
        if (engine::GameObject* n = notice.get()) n->setActive(false);
    }
}

void TimedNotice::update() {
    if (hideAt_ >= 0 && (engine().clock().time() >= hideAt_ || lost(gameController))) {
        if (engine::GameObject* n = notice.get()) n->setActive(false);
        hideAt_ = -1;
    }
}

void TimedNotice::show() {
    engine::GameObject* n = notice.get();
    if (!n || lost(gameController)) return;
    n->setActive(true);
    // Showing again while visible restarts the full time.
    hideAt_ = engine().clock().time() + kShowSeconds;
}

bool TimedNotice::showing() const {
    engine::GameObject* n = notice.get();
    return n && n->activeSelf();
}

}  // namespace game
