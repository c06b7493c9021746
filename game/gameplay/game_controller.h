#pragma once
/// The centre of the play scene: works out the spawn area, spawns the waves of enemies around
/// the player, dresses the player in the chosen skin, ends the game when an enemy reaches the
/// player and resumes it on request. Sits on the scene object named "GameController".

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class JoyStick;

class GameController : public engine::Behaviour {
  public:
    /// Draws of a spawn point before giving up on the distance rule and taking the corner of
    /// the spawn area farthest from the player (an arena too small for the rule would loop).
    static constexpr int kMaxSpawnDraws = 10000;

    // Set in the scene.
    engine::Ref<engine::GameObject> pad;
    engine::Ref<engine::GameObject> fireBtn;
    /// The HUD's pause control (when the scene has one): hidden while the game is over.
    engine::Ref<engine::GameObject> pauseBtn;
    engine::Ref<JoyStick> joyStick;
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> groundObj;
    engine::Ref<engine::GameObject> playerObj;
    /// Resource paths of the enemy templates; never empty.
    std::vector<std::string> enemiesPrefabs;

    /// Half-width and half-depth of the spawn area in world units (from the scene's start).
    float guidX = 0;
    float guidZ = 0;
    /// A new enemy must be farther than this from the player.
    float safeMArginPlayer = 0;
    /// Speed (units per second) each enemy copies when it starts; raised at every level-up.
    float enemiesSpeed = 0;

    void start() override;

    /// Spawns one wave and grants its bullets. `type` -1 picks a random template per enemy;
    /// any other value takes every enemy from enemiesPrefabs[type] (std::out_of_range if none).
    void initEnemies(int countEnemies, int type);
    /// Ends the game: enemies freeze, the score stops and is stored, the controls hide and the
    /// game-over panel slides in.
    void gameOver();
    /// Resumes the ended game where it stopped, making active again what the enemy's touch
    /// deactivated. Nothing when the game is not over, so one game over allows one resume.
    void startAgainBeforGameOver();
    /// From gameOver() until the resume.
    bool isGameOver() const { return isGameOver_; }
    /// An enemy's touch deactivated `caught` (the player or its skin); the resume reactivates it.
    void rememberCaught(engine::GameObject& caught);

    /// Resource path of the skin template for a skin index.
    static std::string skinTemplatePath(int index);

  private:
    void calculateGuidGround();
    void cloneRandomEnemy(int countEnemies);
    void cloneTypeOfEnemy(int countEnemies, int type);
    engine::Vec3 getRandomeEnemyPosition();
    void putOnSkin();
    void setEnemiesEnabled(bool enabled);

    bool isGameOver_ = false;
    std::vector<engine::Ref<engine::GameObject>> caught_;
};

}  // namespace game
