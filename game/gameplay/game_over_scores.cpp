/*
 * Keeps the highest score in the player preferences; show() records the score before filling the
 * labels, so a new record appears as the best at once.
 */
#include "game/gameplay/game_over_scores.h"

#include <string>

#include "engine/prefs/player_prefs.h"
#include "game/state/constant.h"

namespace game {

int GameOverScores::highScore() {
    return engine::PlayerPrefs::getInt(Constant::SharePreferences::HIGH_SCORE,
                                       PrefDefaults::HIGH_SCORE);
}

int GameOverScores::recordScore(int score) {
    int best = highScore();
    // A tie returns here as well: 12 against a stored 12 writes nothing.
    if (score <= best) return best;
    engine::PlayerPrefs::setInt(Constant::SharePreferences::HIGH_SCORE, score);
    return score;
}

void GameOverScores::show(int score) {
    int best = recordScore(score);
    if (engine::TextLabel* t = scoreText.get()) t->setText(std::to_string(score));
    if (engine::TextLabel* t = bestText.get()) t->setText(std::to_string(best));
}

}  // namespace game
