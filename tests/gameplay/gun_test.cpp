/*
 * Fires the gun in the loaded scene and follows the shots to an enemy, a wall or past both,
 * checking the bullet count, the label and the button's look along the way. Most tests load the
 * game, clear the first wave, run a frame and fire through the button, so only the enemies they
 * place themselves are in the way. Bullets fly 80 units per second, about 1.33 units per frame.
 * Objects expected to disappear are held in a Ref, which turns false once they are destroyed.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_components.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/graphic.h"
#include "game/art/skins.h"
#include "game/gameplay/fire_button_look.h"
#include "game/scenes/game_scene.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec3;

TEST_F(GameSceneTest, FiringSpendsABulletAndNothingHappensWithoutOne) {
    loadGame();
    clearEnemies();
    step();
    gun().bulletAmmont = 1;
    // A yaw of 90 degrees turns forward from +Z to +X, so the expected velocity is (80, 0, 0).
    player().transform().setRotation(engine::Quat::euler(0, 90, 0));  // facing +X

    ASSERT_TRUE(clickFire());
    EXPECT_EQ(gun().bulletAmmont, 0);
    EXPECT_EQ(text("BulletText"), "0");
    auto fired = bullets();
    ASSERT_EQ(fired.size(), 1u);
    engine::GameObject& shot = *fired[0];
    Vec3 muzzle = object("gun").transform().position();
    // No frame has run since the click, so the bullet must still be exactly where it was created.
    EXPECT_NEAR(engine::distance(shot.transform().position(), muzzle), 0, 1e-5);
    Vec3 v = shot.getComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 80, 1e-3);
    EXPECT_NEAR(v.y, 0, 1e-3);
    EXPECT_NEAR(v.z, 0, 1e-3);

    // The button still accepts the click with an empty gun. The gun has to refuse, leaving the
    // count at 0 rather than -1 and adding no second bullet.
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
    // The enemy 12 units away is reached in about 9 frames; 30 is only a limit that keeps a miss
    // from looping forever.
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
    // Stops two frames short of the clip's end, and the four frames after that cross it. A
    // one-second clip gives 58 frames with the enemy still there, then 62 with it gone.
    int frames = static_cast<int>(clip * 60) - 2;
    step(frames);
    ASSERT_TRUE(enemyRef);
    // An exploding enemy must not keep walking towards the player.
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
    // Puts the enemy into its exploding state without spending a bullet, so the shot below is the
    // first to reach it.
    enemy.getComponent<game::Enemy>()->explodeEnemy();
    ASSERT_TRUE(clickFire());
    engine::Ref<engine::GameObject> shot(bullets().at(0));
    step(20);  // 16 units past the enemy's place
    ASSERT_TRUE(shot);
    // A bullet stopped by the enemy would end near z 12, so anything above 14 is clear of its box.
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
    // 33 frames cover about 44 units, so the bullet is still short of the wall; ten more would
    // take it to about 57, beyond the wall's face.
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->transform().position().x, 40);
    step(10);
    EXPECT_FALSE(shot);
}

TEST_F(GameSceneTest, ExplosionVolumeFollowsTheStoredEffectsLevel) {
    // An empty `stored` means the key is absent, which gives half volume. Stored levels run in
    // tenths, so 3 gives 0.3 and 10 gives full volume.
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
        // Each case gets a new enemy, because the volume is checked on the audio source of the one
        // that explodes after the level was stored.
        engine::GameObject& enemy = spawnEnemy({20, 0, 20});
        step();
        enemy.getComponent<game::Enemy>()->explodeEnemy();
        EXPECT_NEAR(enemy.getComponent<engine::AudioSourceComponent>()->volume(), c.volume, 1e-6);
    }
}

// Enemies walk straight at the player's centre, so the gun must sit well inside an enemy box's
// half-width (0.5) of the player's forward line, whatever the player's scale.
TEST(GunPlace, StaysAsFarToTheSideAsAtScaleOneAndFollowsTheDrawnBarrelOtherwise) {
    const Vec3 muzzle = game::art::skinMuzzleOffset(0);
    for (float scale : {1.0f, 1.3f, 1.5f, 2.0f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // The gun's place is local to the scaled player, so multiplying by the scale gives its
        // real offset. For x to stay unchanged, the local x must shrink: at scale 2 it is half the
        // muzzle's x, while y and z grow with the drawing.
        Vec3 world = game::game_scene::gunLocalPosition(scale) * scale;
        EXPECT_NEAR(world.x, muzzle.x, 1e-6);
        EXPECT_LT(world.x, 0.45f);
        EXPECT_NEAR(world.y, muzzle.y * scale, 1e-6);
        EXPECT_NEAR(world.z, muzzle.z * scale, 1e-6);
    }
}

// The way a player aims: drag the stick towards the nearest enemy until the player faces it,
// let go and fire once. Every such shot hits that enemy.
TEST_F(GameSceneTest, AShotAimedAtTheNearestEnemyHitsItWithEverySeed) {
    // Two ranges of seeds, 12 and 16, make 28 different first waves.
    std::vector<std::uint64_t> seeds;
    for (std::uint64_t s = 20; s <= 31; ++s) seeds.push_back(s);
    for (std::uint64_t s = 40; s <= 55; ++s) seeds.push_back(s);
    int hits = 0;
    for (std::uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        loadGame(seed);
        Vec3 at = player().transform().position();
        engine::GameObject* nearest = nullptr;
        for (engine::GameObject* o : enemies()) {
            if (!nearest || engine::distance(o->transform().position(), at) <
                                engine::distance(nearest->transform().position(), at))
                nearest = o;
        }
        ASSERT_NE(nearest, nullptr);
        engine::Ref<engine::GameObject> target(*nearest);
        Vec3 to = nearest->transform().position() - at;
        // The ground's x and z become the stick's x and y, so an enemy straight ahead on +Z means
        // dragging straight up, from (300, 250) to (300, 330).
        engine::Vec2 dir = engine::Vec2{to.x, to.z}.normalized();
        press();
        // Each drag runs one frame, so the stick is held for a second, giving the player time to
        // turn while the enemies keep walking.
        for (int i = 0; i < 60; ++i) drag(kTouch + dir * 80);
        release(kTouch + dir * 80);
        ASSERT_TRUE(target);
        ASSERT_TRUE(player().activeSelf()) << "caught before the shot";
        ASSERT_TRUE(clickFire());
        // Ends as soon as the bullet is gone, whether an enemy or a wall took it. 60 frames cover
        // 80 units, more than the 50 to the wall.
        for (int i = 0; i < 60 && !bullets().empty(); ++i) step();
        // A hit enemy stays in the scene while its explosion sound plays, so it can still be asked
        // whether it exploded.
        ASSERT_TRUE(target);
        bool hit = target->getComponent<game::Enemy>()->exploded();
        EXPECT_TRUE(hit);
        hits += hit;
    }
    EXPECT_EQ(hits, static_cast<int>(seeds.size()));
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
    // The loaded look can only be checked if the game starts with bullets.
    ASSERT_GT(gun().bulletAmmont, 0);
    EXPECT_FALSE(look.showsEmpty());
    EXPECT_EQ(face.color(), look.loadedColor);

    gun().bulletAmmont = 1;
    ASSERT_TRUE(clickFire());
    // The look is read after a frame has run, both here and after the refill.
    step();
    EXPECT_TRUE(look.showsEmpty());
    EXPECT_EQ(face.color(), look.emptyColor);
    EXPECT_LT(icon->color().a, 0.5f);

    // Bullets are granted through the setter here, and the button must recover without another
    // click.
    gun().setBulletAmmont(3);
    step();
    EXPECT_FALSE(look.showsEmpty());
    EXPECT_EQ(face.color(), look.loadedColor);
    EXPECT_GT(icon->color().a, 0.9f);
}

}  // namespace
}  // namespace gameplay_test
