#pragma once
/// The play scene's guidance and feedback, built on top of its core objects: the start hint,
/// the wave banner, the out-of-bullets notice, the pause overlay and its keys, the desktop
/// steering keys, the off-screen enemy markers, the game-over panel's score and best score,
/// and the effects of shots, kills and the player's death.

#include "engine/core/engine.h"

namespace game {

class SceneMeshes;
class JoyStick;
class ScoreManagment;
class GameController;
class PlayerMovement;

struct PlaySceneParts {
    engine::GameObject& canvas;
    engine::GameObject& player;
    engine::GameObject& gun;
    engine::GameObject& camera;
    JoyStick& joyStick;
    engine::GameObject& fireButton;
    engine::GameObject& gameOverPanel;
    ScoreManagment& score;
    GameController& controller;
};

void buildGameFeel(engine::Engine& engine, SceneMeshes& meshes, const PlaySceneParts& parts);

}  // namespace game
