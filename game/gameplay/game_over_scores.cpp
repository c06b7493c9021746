/*
 * Keeps the stored record and shows it beside the score of the game just ended. When show() finds
 * a new record it sets a start time, and update() then shrinks the ribbon frame by frame until the
 * pop is over.
 */
#include "game/gameplay/game_over_scores.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/constant.h"

namespace game {

int GameOverScores::highScore() {
    return engine::PlayerPrefs::getInt(Constant::SharePreferences::HIGH_SCORE,
                                       PrefDefaults::HIGH_SCORE);
}

int GameOverScores::recordScore(int score) {
    int best = highScore();
    // A tie counts as no record: with 120 stored, another 120 writes nothing, while 121 is stored
    // and returned.
    if (score <= best) return best;
    engine::PlayerPrefs::setInt(Constant::SharePreferences::HIGH_SCORE, score);
    return score;
}

void GameOverScores::show(int score) {
    // Read before recordScore() overwrites the preference; afterwards the old and new records
    // could not be told apart.
    const int before = highScore();
    int best = recordScore(score);
    if (engine::TextLabel* t = scoreText.get()) t->setText(std::to_string(score));
    if (engine::TextLabel* t = bestText.get()) t->setText(std::to_string(best));
    // A game that goes on after a continue and ends again below its own record keeps the
    // ribbon it earned.
    const bool rose = best > before;
    if (!rose) return;
    celebrated_ = true;
    if (engine::GameObject* banner = newBestBanner.get()) {
        banner->setActive(true);
        banner->transform().setLocalScale({kPopScale, kPopScale, 1});
        // A start time of zero or more is what sets update() to work.
        popStart_ = engine().clock().unscaledTime();
    }
    if (engine::AudioSourceComponent* s = newBestSound.get()) s->play();
}

void GameOverScores::update() {
    if (popStart_ < 0) return;
    engine::GameObject* banner = newBestBanner.get();
    if (!banner) {
        popStart_ = -1;
        return;
    }
    // Clamped so that a late frame ends exactly at 1, the ribbon's own size.
    float t = std::clamp((engine().clock().unscaledTime() - popStart_) / kPopSeconds, 0.0f, 1.0f);
    // Ease out: quick at first, settling on its own size.
    float eased = 1 - (1 - t) * (1 - t);
    // Halfway through, t = 0.5 gives eased = 0.75 and a scale of 1.6 - 0.6 * 0.75 = 1.15.
    float s = kPopScale + (1 - kPopScale) * eased;
    banner->transform().setLocalScale({s, s, 1});
    if (t >= 1) popStart_ = -1;
}

}  // namespace game
