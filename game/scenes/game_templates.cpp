/*
 * Registers the recipes for the play scene's skins, enemies, bullets and flashes, each under a
 * resource path. registerGameTemplates stores one builder per path; a builder receives the root of
 * the object being made and adds its mesh, and where needed its collider, body and game component.
 * The builders share one mesh store, and the enemy builders also share one explosion clip.
 */
#include "game/scenes/game_templates.h"

#include "engine/audio/audio_components.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_effect.h"
#include "engine/render/scene_components.h"
#include "game/art/enemies.h"
#include "game/art/mesh_builder.h"
#include "game/art/props.h"
#include "game/art/skins.h"
#include "game/audio/generated_sounds.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_feedback.h"
#include "game/gameplay/player.h"
#include "game/scenes/collision_groups.h"
#include "game/scenes/scene_meshes.h"

namespace game {

namespace templates {

// Serves both registering and listing, so the two cannot drift apart: kind 3 gives
// "Prefabs/Enemies/Enemy3". The kind is not checked; a number outside 0 to enemyKindCount() - 1
// names no template registered here.
std::string enemyPath(int kind) {
    return "Prefabs/Enemies/Enemy" + std::to_string(kind);
}

std::vector<std::string> enemyPaths() {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(art::enemyKindCount()));
    for (int k = 0; k < art::enemyKindCount(); ++k) out.push_back(enemyPath(k));
    return out;
}

int skinTemplateCount() {
    return art::skinCount();
}

}  // namespace templates

namespace {

constexpr float kShadowRadius = 0.6f;

void buildSkin(engine::GameObject& root, int index, SceneMeshes& meshes) {
    root.setTag("Skin");
    root.addComponent<engine::MeshRenderer>(
        meshes.get("skin" + std::to_string(index), [index] { return art::skinMesh(index); }),
        engine::Color{}, kShadowRadius);
    // The root is at the feet: the capsule is 1.8 high, so its centre is raised by 0.9 to keep it
    // above the ground.
    auto& capsule = root.addComponent<engine::CapsuleCollider>(
        templates::kPlayerColliderRadius, templates::kPlayerColliderHeight, engine::Axis::Y,
        engine::Vec3{0, templates::kPlayerColliderHeight * 0.5f, 0});
    capsule.setCollisionGroup(groups::kSkin, groups::kSkinMask);
}

// The mesh is on a child, the one object listed in mustExpplode, while the collider, particles and
// sound are on the root. Switching the child off thus leaves the burst and its sound untouched.
void buildEnemy(engine::GameObject& root, int kind, SceneMeshes& meshes,
                const engine::AudioClip& explosion) {
    engine::Engine& e = root.engine();
    root.setTag("Enemy");
    engine::GameObject& body = e.createObject("Body", &root.transform());
    body.addComponent<engine::MeshRenderer>(
        meshes.get("enemy" + std::to_string(kind), [kind] { return art::enemyMesh(kind); }),
        engine::Color{}, kShadowRadius);

    Enemy& enemy = root.addComponent<Enemy>();
    enemy.mustExpplode = {engine::Ref<engine::GameObject>(body)};
    auto& box = root.addComponent<engine::BoxCollider>(
        templates::kEnemyColliderSize, engine::Vec3{0, templates::kEnemyColliderSize.y * 0.5f, 0});
    box.setCollisionGroup(groups::kEnemy, groups::kEnemyMask);
    box.setCrowd(true);  // enemies never meet each other: they cost no pair tests among themselves
    auto& rb = root.addComponent<engine::Rigidbody>();
    // Kinematic: forces and contacts do not push an enemy, so its movement has to be set by code.
    rb.setKinematic(true);
    rb.setUseGravity(false);
    root.addComponent<engine::ParticleEffect>(art::enemyColor(kind),
                                              templates::kExplosionParticles);
    root.addComponent<engine::AudioSourceComponent>(explosion);
}

void buildBullet(engine::GameObject& root, SceneMeshes& meshes) {
    root.setTag("Bullet");
    root.addComponent<engine::MeshRenderer>(meshes.get("bullet", [] { return art::bulletMesh(); }));
    root.addComponent<Bullet>();
    auto& sphere = root.addComponent<engine::SphereCollider>(templates::kBulletColliderRadius);
    sphere.setCollisionGroup(groups::kBullet, groups::kBulletMask);
    auto& rb = root.addComponent<engine::Rigidbody>();
    rb.setKinematic(false);
    rb.setUseGravity(false);
    rb.setFreezeRotation(true);
    // A sphere of radius 0.1 at speed can cross a thin target between two physics steps;
    // continuous detection covers the path in between.
    rb.setContinuous(true);
}

}  // namespace

void registerGameTemplates(engine::Engine& engine, const std::shared_ptr<SceneMeshes>& meshes) {
    // The builders outlive this call, so they copy the index and share ownership of the meshes;
    // capturing either by reference would leave them dangling.
    for (int i = 0; i < art::skinCount(); ++i) {
        engine.registerTemplate(
            GameController::skinTemplatePath(i),
            [i, meshes](engine::GameObject& root) { buildSkin(root, i, *meshes); });
    }
    // Generated once, not per enemy kind. The game:: prefix is required: inside its own
    // initializer the new variable already hides the function of that name.
    auto explosion = std::make_shared<engine::AudioClip>(game::explosion());
    for (int k = 0; k < art::enemyKindCount(); ++k) {
        engine.registerTemplate(
            templates::enemyPath(k),
            [k, meshes, explosion](engine::GameObject& root) {
                buildEnemy(root, k, *meshes, *explosion);
            },
            engine::Pooling::Pooled);
    }
    // Enemies, bullets and flashes come and go by the dozen a second in a fight: they come
    // from pools, so a fight frame allocates next to nothing for them.
    engine.registerTemplate(
        GameFeedback::kFlashTemplate,
        [meshes](engine::GameObject& root) {
            // Drawn over-bright so it reads white whatever the light.
            root.addComponent<engine::MeshRenderer>(
                meshes->get("flash",
                            [] {
                                return art::icosphere(0.5f, {1, 1, 1}, 1);
                            }),
                engine::Color{2.2f, 2.2f, 2.0f, 1});
        },
        engine::Pooling::Pooled);
    engine.registerTemplate(
        templates::kBullet, [meshes](engine::GameObject& root) { buildBullet(root, *meshes); },
        engine::Pooling::Pooled);
}

}  // namespace game
