#include <gtest/gtest.h>

#include "engine/audio/audio_components.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/graphic.h"
#include "game/gameplay/fire_button_look.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec3;

TEST_F(GameSceneTest, FiringSpendsABulletAndNothingHappensWithoutOne) {
    loadGame();
    clearEnemies();
    step();
    gun().bulletAmmont = 1;
    player().transform().setRotation(engine::Quat::euler(0, 90, 0));  // facing +X

    ASSERT_TRUE(clickFire());
    EXPECT_EQ(gun().bulletAmmont, 0);
    EXPECT_EQ(text("BulletText"), "0");
    auto fired = bullets();
    ASSERT_EQ(fired.size(), 1u);
    engine::GameObject& shot = *fired[0];
    Vec3 muzzle = object("gun").transform().position();
    EXPECT_NEAR(engine::distance(shot.transform().position(), muzzle), 0, 1e-5);
    Vec3 v = shot.getComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 80, 1e-3);
    EXPECT_NEAR(v.y, 0, 1e-3);
    EXPECT_NEAR(v.z, 0, 1e-3);

    ASSERT_TRUE(clickFire());
    EXPECT_EQ(gun().bulletAmmont, 0);
    EXPECT_EQ(text("BulletText"), "0");
    EXPECT_EQ(bullets().size(), 1u);
}

TEST_F(GameSceneTest, BulletDestroysAnEnemyAndItselfTheEnemyExplodes) {
    loadGame();
    clearEnemies();
    step();
    engine::GameObject& enemy = spawnEnemy({0, 0, 12});
    engine::Ref<engine::GameObject> enemyRef(enemy);
    step();
    ASSERT_TRUE(clickFire());
    engine::Ref<engine::GameObject> shot(bullets().at(0));
    for (int i = 0; i < 30 && shot; ++i) step();
    ASSERT_FALSE(shot) << "the bullet should be gone once it hit the enemy";
    ASSERT_TRUE(enemyRef);
    auto* behaviour = enemy.getComponent<game::Enemy>();
    EXPECT_FALSE(behaviour->enabled());
    EXPECT_FALSE(enemy.getComponent<engine::BoxCollider>()->enabled());
    for (auto& part : behaviour->mustExpplode) EXPECT_FALSE(part->activeSelf());
    EXPECT_EQ(enemy.getComponent<engine::ParticleEffect>()->playCount(), 1);
    auto* audio = enemy.getComponent<engine::AudioSourceComponent>();
    EXPECT_TRUE(audio->isPlaying());

    // The object stays while its sound plays, then goes.
    Vec3 stopped = enemy.transform().position();
    float clip = audio->clip().length();
    ASSERT_GT(clip, 0.1f);
    int frames = static_cast<int>(clip * 60) - 2;
    step(frames);
    ASSERT_TRUE(enemyRef);
    EXPECT_EQ(enemy.transform().position(), stopped);
    step(4);
    EXPECT_FALSE(enemyRef);
}

TEST_F(GameSceneTest, SecondBulletPassesThroughAnExplodingEnemy) {
    loadGame();
    clearEnemies();
    step();
    engine::GameObject& enemy = spawnEnemy({0, 0, 12});
    step();
    enemy.getComponent<game::Enemy>()->setEnabled(false);
    enemy.getComponent<game::Enemy>()->explodeEnemy();
    ASSERT_TRUE(clickFire());
    engine::Ref<engine::GameObject> shot(bullets().at(0));
    step(20);  // 16 units past the enemy's place
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->transform().position().z, 14);
}

TEST_F(GameSceneTest, WallDestroysABulletThatMissedEverything) {
    loadGame();
    clearEnemies();
    step();
    player().transform().setRotation(engine::Quat::euler(0, 90, 0));
    ASSERT_TRUE(clickFire());
    engine::Ref<engine::GameObject> shot(bullets().at(0));
    // The wall's inner face is 50 units away: about 37 frames at 80 units per second.
    step(33);
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->transform().position().x, 40);
    step(10);
    EXPECT_FALSE(shot);
}

TEST_F(GameSceneTest, ExplosionVolumeFollowsTheStoredEffectsLevel) {
    struct Case {
        std::optional<int> stored;
        float volume;
    };
    loadGame();
    for (Case c : {Case{std::nullopt, 0.5f}, Case{0, 0.0f}, Case{10, 1.0f}, Case{3, 0.3f}}) {
        if (c.stored) {
            store_->setInt("SoundView_Effect", *c.stored);
        } else {
            store_->deleteKey("SoundView_Effect");
        }
        EXPECT_NEAR(game::explosionVolume(), c.volume, 1e-6);
        engine::GameObject& enemy = spawnEnemy({20, 0, 20});
        step();
        enemy.getComponent<game::Enemy>()->explodeEnemy();
        EXPECT_NEAR(enemy.getComponent<engine::AudioSourceComponent>()->volume(), c.volume, 1e-6);
    }
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

// The fire button shows an empty gun: grey with a dimmed icon at no bullets, its own colour
// again as soon as a wave grants some.
TEST_F(GameSceneTest, TheFireButtonGreysAtNoBulletsAndComesBackWithThem) {
    loadGame();
    clearEnemies();
    step();
    auto& look = *object("FireButton").getComponent<game::FireButtonLook>();
    auto& face = *object("FireButton").getComponent<engine::Image>();
    auto* icon = object("FireButtonIcon").getComponent<engine::Graphic>();
    ASSERT_GT(gun().bulletAmmont, 0);
    EXPECT_FALSE(look.showsEmpty());
    EXPECT_EQ(face.color(), look.loadedColor);

    gun().bulletAmmont = 1;
    ASSERT_TRUE(clickFire());
    step();
    EXPECT_TRUE(look.showsEmpty());
    EXPECT_EQ(face.color(), look.emptyColor);
    EXPECT_LT(icon->color().a, 0.5f);

    gun().setBulletAmmont(3);
    step();
    EXPECT_FALSE(look.showsEmpty());
    EXPECT_EQ(face.color(), look.loadedColor);
    EXPECT_GT(icon->color().a, 0.9f);
}

}  // namespace
}  // namespace gameplay_test
