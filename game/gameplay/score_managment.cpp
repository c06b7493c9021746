/*
 * A repeating timer drives everything: each tick adds a point and refreshes the label, and every
 * tenth point raises enemy speed and requests a wave. Stopping the timer therefore freezes score
 * and difficulty together, and starting it again continues from the same values.
 */
#include "game/gameplay/score_managment.h"

#include <string>

#include "engine/prefs/player_prefs.h"
#include "engine/routine/timer_system.h"
#include "game/gameplay/game_controller.h"
#include "game/state/constant.h"

namespace game {

namespace {
constexpr float kFirstWaveSize = 2;
constexpr int kPointsPerLevel = 10;
constexpr int kPointsPerBigLevel = 100;
constexpr float kBigLevelBonus = 3;
}  // namespace

void ScoreManagment::start() {
    score = 0;
    countOfEnemiesForInitLevel = kFirstWaveSize;
    startScoreManagment();
}

void ScoreManagment::startScoreManagment() {
    // One timer at most: a resume before the keeper's own start must not add a second one.
    if (engine::isInvoking(*this, kTimerName)) return;
    engine::invokeRepeating(
        *this, kTimerName, [this] { Updatescore(); }, 0, 1);
}

void ScoreManagment::stopScoreManagment() {
    engine::cancelInvoke(*this, kTimerName);
}

void ScoreManagment::saveScore() {
    // Does not compare with the stored value; a caller that wants to keep the best must check
    // getScore() first.
    engine::PlayerPrefs::setInt(Constant::SharePreferences::BEST_SCORE, score);
}

int ScoreManagment::getScore() const {
    return engine::PlayerPrefs::getInt(Constant::SharePreferences::BEST_SCORE,
                                       PrefDefaults::BEST_SCORE);
}

void ScoreManagment::Updatescore() {
    score = score + 1;
    scoreText->setText("Score : " + std::to_string(score));
    levelManager();
}

void ScoreManagment::levelManager() {
    if (score % kPointsPerLevel == 0) LevelUp();
}

// The size is kept as a float, so half enemies add up: 2 becomes 2.5 at 10 points (2 enemies) and
// 3 at 20. At 100 points, 6.5 gains 3 and then 0.5, giving 10.
void ScoreManagment::LevelUp() {
    float x = countOfEnemiesForInitLevel;
    if (score % kPointsPerBigLevel == 0) {
        x = x + kBigLevelBonus;
        countOfEnemiesForInitLevel = x;
    }
    x = x + countOfEnemiesForNextLevel;
    countOfEnemiesForInitLevel = x;
    // Raised before the wave is requested, so the new speed is already set when initEnemies()
    // runs.
    gameController->enemiesSpeed = gameController->enemiesSpeed + speedOfEnemiesForNextLevel;
    gameController->initEnemies(static_cast<int>(x), -1);
}

}  // namespace game
