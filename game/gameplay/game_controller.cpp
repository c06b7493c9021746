/*
 * Runs a round of play from the first spawn to game over and back. start() sets the margin, the
 * enemy speed and the spawn area before the first wave, because placing an enemy reads the area
 * and margin and each enemy copies the speed when it starts. An enemy's touch calls
 * rememberCaught() and then gameOver(), which freezes the enemies, the score and the controls.
 * startAgainBeforGameOver() undoes those steps and hands over to the grace period.
 */
#include "game/gameplay/game_controller.h"

#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "game/gameplay/continue_grace.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/game_feedback.h"
#include "game/gameplay/game_over_panel_manager.h"
#include "game/gameplay/game_over_scores.h"
#include "game/gameplay/joy_stick.h"
#include "game/gameplay/player.h"
#include "game/gameplay/require.h"
#include "game/gameplay/score_managment.h"
#include "game/state/constant.h"

namespace game {

namespace {
constexpr float kSafeMargin = 30;
constexpr float kStartSpeed = 3;
constexpr int kFirstWave = 8;
}  // namespace

std::string GameController::skinTemplatePath(int index) {
    return "Prefabs/Players/Player" + std::to_string(index);
}

void GameController::start() {
    safeMArginPlayer = kSafeMargin;
    enemiesSpeed = kStartSpeed;
    calculateGuidGround();
    initEnemies(kFirstWave, -1);
    putOnSkin();
}

// The local scales serve as sizes. The area is inset by half the player's width on each side: a
// ground scaled 100 and a player scaled 2 give 49, so x runs from -49 to 49. The player's x scale
// is used for both axes.
void GameController::calculateGuidGround() {
    engine::Vec3 ground = groundObj->transform().localScale();
    float playerX = playerObj->transform().localScale().x;
    guidX = (ground.x - playerX) * 0.5f;
    guidZ = (ground.z - playerX) * 0.5f;
}

engine::Vec3 GameController::getRandomeEnemyPosition() {
    engine::Random& random = engine().random();
    engine::Vec3 p = playerObj->transform().position();
    for (int draw = 0; draw < kMaxSpawnDraws; ++draw) {
        float x = random.range(-guidX, guidX);
        float z = random.range(-guidZ, guidZ);
        engine::Vec3 candidate{x, 0, z};
        // Candidates lie at height 0 while the distance is three-dimensional, so the player's own
        // height counts too. A point exactly at the margin is refused.
        if (engine::distance(candidate, p) > safeMArginPlayer) return candidate;
    }
    // Takes the side opposite the player on each axis: a player at x 10, z -5 gets the corner
    // (-guidX, guidZ). A coordinate of exactly 0 picks the positive side. The corner may still be
    // nearer than the margin.
    engine::Vec3 corner{p.x > 0 ? -guidX : guidX, 0, p.z > 0 ? -guidZ : guidZ};
    std::ostringstream line;
    line << "GameController: no spawn point farther than " << safeMArginPlayer
         << " from the player after " << kMaxSpawnDraws
         << " draws; spawning at the farthest corner of the arena";
    engine::Log::warning(line.str());
    return corner;
}

void GameController::cloneRandomEnemy(int countEnemies) {
    for (int i = 0; i < countEnemies; ++i) {
        // Drawn anew for each enemy, so one wave can mix templates.
        int index = engine().random().range(0, static_cast<int>(enemiesPrefabs.size()));
        const std::string& path = enemiesPrefabs.at(static_cast<std::size_t>(index));
        engine::Vec3 position = getRandomeEnemyPosition();
        engine().instantiate(path, position, engine::Quat::identity());
    }
}

void GameController::cloneTypeOfEnemy(int countEnemies, int type) {
    const std::string& path = enemiesPrefabs.at(static_cast<std::size_t>(type));
    for (int i = 0; i < countEnemies; ++i) {
        engine::Vec3 position = getRandomeEnemyPosition();
        engine().instantiate(path, position, engine::Quat::identity());
    }
}

void GameController::initEnemies(int countEnemies, int type) {
    if (type == -1) {
        cloneRandomEnemy(countEnemies);
    } else {
        // Checked before anything is spawned, so a bad type leaves neither enemies nor bullets
        // behind.
        if (type < 0 || static_cast<std::size_t>(type) >= enemiesPrefabs.size()) {
            throw std::out_of_range("initEnemies: no enemy template of type " +
                                    std::to_string(type) + " (there are " +
                                    std::to_string(enemiesPrefabs.size()) + ")");
        }
        cloneTypeOfEnemy(countEnemies, type);
    }
    engine::GameObject& player = detail::requireObject(engine(), "Player");
    // One bullet per enemy: the first wave of 8 passes 8.
    detail::requireComponent<Player>(player, "Player").setBulletAmmont(countEnemies);
}

// The placeholder in the scene only supplies the pose and the parent. They are copied to the new
// skin before the placeholder is destroyed.
void GameController::putOnSkin() {
    engine::GameObject* placeholder = &detail::requireObject(engine(), "SkinTemp");
    int index = engine::PlayerPrefs::getInt(Constant::SharePreferences::SKIN_INDEX,
                                            PrefDefaults::SKIN_INDEX);
    std::string path = skinTemplatePath(index);
    // A stored index with no template, for example a skin that is gone, falls back to Player0 so
    // that the player still gets a body.
    if (!engine().hasTemplate(path)) {
        engine::Log::warning("GameController: no skin template at '" + path + "'; wearing skin 0");
        path = skinTemplatePath(0);
    }
    engine::Transform& temp = placeholder->transform();
    engine::GameObject& skin = engine().instantiate(path);
    skin.setName("Skin");
    skin.transform().setPosition(temp.position());
    skin.transform().setRotation(temp.rotation());
    skin.transform().setLocalScale(temp.localScale());
    skin.transform().setParent(temp.parent(), true);
    engine().destroy(*placeholder);
}

void GameController::setEnemiesEnabled(bool enabled) {
    for (engine::GameObject* o : engine().findAllWithTag("Enemy")) {
        // Goes through the enemies' onDisable() and onEnable(), which take them out of the crowd's
        // pass and put them back.
        if (Enemy* enemy = o->getComponent<Enemy>()) enemy->setEnabled(enabled);
    }
}

// The list grows until the next resume reactivates and clears it.
void GameController::rememberCaught(engine::GameObject& caught) {
    caught_.emplace_back(caught);
}

void GameController::gameOver() {
    isGameOver_ = true;
    setEnemiesEnabled(false);
    setEnabled(false);
    // The score is optional, but when present it is stopped before it is saved and shown, so the
    // stored and displayed values agree. The panel, stick, pad and fire button are used unchecked
    // and must be set in the scene.
    if (ScoreManagment* score = gameObject().getComponent<ScoreManagment>()) {
        score->setEnabled(false);
        score->stopScoreManagment();
        score->saveScore();
        if (auto* scores = gameOverPanel->getComponent<GameOverScores>())
            scores->show(score->score);
    }
    if (GameFeedback* fx = gameFeedback(engine()))
        fx->playerCaught(playerObj->transform().position());
    joyStick->release();
    pad->setActive(false);
    fireBtn->setActive(false);
    if (engine::GameObject* pause = pauseBtn.get()) pause->setActive(false);
    detail::requireComponent<GameOverPanelManager>(*gameOverPanel, "GameOverPanelManager")
        .showGameOverPanel();
}

void GameController::startAgainBeforGameOver() {
    if (!isGameOver_) return;
    // Cleared first, so a second call returns at once.
    isGameOver_ = false;
    if (ScoreManagment* score = gameObject().getComponent<ScoreManagment>()) {
        score->setEnabled(true);
        score->startScoreManagment();
    }
    setEnemiesEnabled(true);
    setEnabled(true);
    playerObj->setActive(true);
    for (auto& caught : caught_) {
        // Covers a touched object other than playerObj, such as the skin; one destroyed since then
        // gives null and is skipped.
        if (engine::GameObject* o = caught.get()) o->setActive(true);
    }
    caught_.clear();
    pad->setActive(true);
    fireBtn->setActive(true);
    if (engine::GameObject* pause = pauseBtn.get()) pause->setActive(true);
    detail::requireComponent<GameOverPanelManager>(*gameOverPanel, "GameOverPanelManager")
        .hideGameOverPanel();
    // A continue bought with a heart is not lost at once to an enemy standing by.
    if (ContinueGrace* grace = gameObject().getComponent<ContinueGrace>()) grace->begin();
}

}  // namespace game
