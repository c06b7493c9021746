#pragma once
/// The play scene's object templates, registered by resource path: the skins
/// "Prefabs/Players/Player0".., the enemy kinds "Prefabs/Enemies/Enemy0".. and the bullet
/// "Prefabs/Bullet".

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

class SceneMeshes;

namespace templates {

inline constexpr const char* kBullet = "Prefabs/Bullet";
/// Box collider of an enemy, full edges, centred this high above its feet.
inline constexpr engine::Vec3 kEnemyColliderSize{1.0f, 1.6f, 1.0f};
/// Capsule of the player's body and of each skin.
inline constexpr float kPlayerColliderRadius = 0.45f;
inline constexpr float kPlayerColliderHeight = 1.8f;
inline constexpr float kBulletColliderRadius = 0.1f;
/// Particles of one explosion burst.
inline constexpr int kExplosionParticles = 40;

/// "Prefabs/Enemies/Enemy" + kind.
std::string enemyPath(int kind);
/// Every enemy kind's path, in kind order.
std::vector<std::string> enemyPaths();
/// Number of skin templates.
int skinTemplateCount();

}  // namespace templates

/// Registers every template of the play scene on `engine`.
void registerGameTemplates(engine::Engine& engine, const std::shared_ptr<SceneMeshes>& meshes);

}  // namespace game
