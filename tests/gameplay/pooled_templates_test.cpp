// The play scene's enemies and bullets come from pools: one that exploded or hit a wall comes
// back as the template makes it, and plays as a new one would.

#include <gtest/gtest.h>

#include "engine/audio/audio_components.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_effect.h"
#include "game/gameplay/enemy_crowd.h"
#include "game/scenes/game_templates.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec3;

TEST_F(GameSceneTest, AnExplodedEnemyComesBackFromItsPoolAsTheTemplateMakesIt) {
    loadGame();
    clearEnemies();
    const std::string path = controller().enemiesPrefabs.at(0);
    engine::GameObject& first = spawnEnemy({0, 0, 20});
    step();
    auto* enemy = first.getComponent<game::Enemy>();
    ASSERT_NE(enemy, nullptr);
    enemy->explodeEnemy();
    enemy->setEnabled(false);
    engine::Ref<engine::GameObject> old(first);
    // Destroyed once its explosion has played out; it waits in the pool then.
    for (int i = 0; i < 600 && old; ++i) step();
    ASSERT_FALSE(old);
    ASSERT_GE(e().pooledCount(path), 1u);

    engine::GameObject& again = e().instantiate(path, {0, 0, 25});
    EXPECT_EQ(&again, &first);
    step();
    auto* reborn = again.getComponent<game::Enemy>();
    ASSERT_NE(reborn, nullptr);
    EXPECT_FALSE(reborn->exploded());
    EXPECT_TRUE(reborn->isActiveAndEnabled());
    EXPECT_TRUE(e().system<game::EnemyCrowd>().contains(*reborn));
    EXPECT_EQ(reborn->enemySpeed, controller().enemiesSpeed);
    ASSERT_EQ(reborn->mustExpplode.size(), 1u);
    EXPECT_TRUE(reborn->mustExpplode[0]->activeSelf());
    EXPECT_TRUE(again.getComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(again.getComponent<engine::ParticleEffect>()->playCount(), 0);
    EXPECT_FALSE(again.getComponent<engine::AudioSourceComponent>()->isPlaying());
    EXPECT_TRUE(e().system<engine::PhysicsSystem>().hasBody(again));
    EXPECT_EQ(again.tag(), "Enemy");
    // And it chases as a new enemy does: 3 units a second towards the player at the origin.
    Vec3 before = again.transform().position();
    step(60);
    EXPECT_NEAR(before.z - again.transform().position().z, controller().enemiesSpeed, 1e-3);
}

TEST_F(GameSceneTest, ABulletThatHitAWallFliesAgainFromTheGunWhenItComesBack) {
    loadGame();
    clearEnemies();
    gun().bulletAmmont = 2;
    gun().Fire();
    std::vector<engine::GameObject*> shots = bullets();
    ASSERT_EQ(shots.size(), 1u);
    engine::GameObject* first = shots[0];
    engine::Ref<engine::GameObject> old(*first);
    for (int i = 0; i < 600 && old; ++i) step();
    ASSERT_FALSE(old) << "the bullet never met a wall";
    ASSERT_EQ(e().pooledCount(game::templates::kBullet), 1u);

    player().transform().setRotation(engine::Quat::euler(0, 90, 0));
    gun().Fire();
    shots = bullets();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0], first);
    step();
    Vec3 v = shots[0]->getComponent<engine::Rigidbody>()->velocity();
    Vec3 expected = player().transform().forward() * 80.0f;
    EXPECT_NEAR(v.x, expected.x, 1e-3);
    EXPECT_NEAR(v.z, expected.z, 1e-3);
    EXPECT_TRUE(e().system<engine::PhysicsSystem>().hasBody(*shots[0]));
}

}  // namespace
}  // namespace gameplay_test
