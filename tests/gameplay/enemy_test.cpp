#include <gtest/gtest.h>

#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec3;

TEST(MoveTowardsTest, StepsTowardsTheTargetAndLandsExactlyOnIt) {
    struct Case {
        Vec3 from, to;
        float step;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 1, {1, 0, 0}},
        {{0, 0, 0}, {0.3f, 0.4f, 0}, 0.5f, {0.3f, 0.4f, 0}},      // exactly one step away
        {{0, 0, 0}, {0.03f, 0, 0.04f}, 0.5f, {0.03f, 0, 0.04f}},  // closer than a step
        {{1, 2, 3}, {1, 2, 3}, 0.5f, {1, 2, 3}},                  // already there
        {{0, 0, 0}, {0, 3, 4}, 1, {0, 0.6f, 0.8f}},               // a higher target lifts it
        {{0, 0, 0}, {10, 0, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, -1, {-1, 0, 0}},  // a negative step backs away
    };
    for (const Case& c : cases) {
        Vec3 got = engine::moveTowards(c.from, c.to, c.step);
        EXPECT_NEAR(got.x, c.expected.x, 1e-6);
        EXPECT_NEAR(got.y, c.expected.y, 1e-6);
        EXPECT_NEAR(got.z, c.expected.z, 1e-6);
    }
    // Landing is exact, not merely close.
    Vec3 target{12.345f, 0.5f, -7.25f};
    EXPECT_EQ(engine::moveTowards({12.3f, 0.5f, -7.2f}, target, 0.1f), target);
}

TEST_F(GameSceneTest, EnemyChasesThePlayerFacingItAtItsOwnSpeed) {
    loadGame();
    clearEnemies();
    engine::GameObject& enemy = spawnEnemy({0, 0, 20});
    step();  // starts (and takes its first step)
    Vec3 before = enemy.transform().position();
    step(60);
    Vec3 after = enemy.transform().position();
    EXPECT_NEAR(before.z - after.z, 3, 1e-3);
    EXPECT_NEAR(after.x, 0, 1e-5);
    Vec3 f = enemy.transform().forward();
    EXPECT_NEAR(f.z, -1, 1e-5);

    // The target is the object tagged "Player", wherever it goes, in three dimensions.
    player().transform().setPosition({10, 2, 10});
    step(30);
    Vec3 toPlayer = Vec3{10, 2, 10} - enemy.transform().position();
    Vec3 fwd = enemy.transform().forward();
    EXPECT_NEAR(engine::dot(fwd, toPlayer.normalized()), 1, 1e-4);
    EXPECT_GT(enemy.transform().position().y, 0);
}

TEST_F(GameSceneTest, ContactWithOtherTagsChangesNothing) {
    loadGame();
    clearEnemies();
    engine::GameObject& enemy = spawnEnemy({0, 0, 20});
    step();
    auto* behaviour = enemy.getComponent<game::Enemy>();
    for (const char* name : {"WallNorth", "Ground"}) behaviour->onContactBegin(object(name));
    behaviour->onContactBegin(spawnEnemy({5, 0, 20}));
    EXPECT_TRUE(behaviour->enabled());
    EXPECT_TRUE(player().activeSelf());
    EXPECT_TRUE(controller().enabled());
    for (auto& part : behaviour->mustExpplode) EXPECT_TRUE(part->activeSelf());
}

}  // namespace
}  // namespace gameplay_test
