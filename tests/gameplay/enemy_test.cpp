#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/colliders.h"
#include "game/gameplay/enemy_crowd.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Quat;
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

TEST(ChaseStepTest, MovesAndTurnsAsAMoveTowardsThenALookAt) {
    struct Case {
        Vec3 from, target;
        float step;
    };
    const Case cases[] = {
        {{0, 0, 20}, {0, 0, 0}, 0.05f},      // straight at it
        {{3, 0, -4}, {10, 2, 10}, 0.3f},     // at a higher target
        {{0, 0, 0.02f}, {0, 0, 0}, 0.05f},   // within a step: placed on it, not turned
        {{1, 0, 1}, {1, 0, 1}, 0.05f},       // on target
        {{5, 0, 5}, {0, 0, 0}, -0.5f},       // a negative step backs away, still facing it
        {{-8, 0, 3}, {-8.5f, 0, 40}, 0.0f},  // no step: only turns
    };
    engine::Engine e;
    for (const Case& c : cases) {
        engine::Transform& crowd = e.createObject("Chased").transform();
        engine::Transform& alone = e.createObject("Reference").transform();
        for (engine::Transform* t : {&crowd, &alone}) {
            t->setPosition(c.from);
            t->setRotation(engine::Quat::euler(0, 33, 0));
        }
        game::chaseStep(crowd, c.target, c.step);
        alone.setPosition(engine::moveTowards(alone.position(), c.target, c.step));
        alone.lookAt(c.target);
        EXPECT_EQ(crowd.position(), alone.position()) << c.from.x << "," << c.from.z;
        Quat a = crowd.rotation(), b = alone.rotation();
        EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1, 1e-6)
            << c.from.x << "," << c.from.z;
    }
    // Under a parent the world position and rotation are what move and turn.
    engine::Transform& parent = e.createObject("Parent").transform();
    parent.setPosition({4, 0, 0});
    parent.setRotation(engine::Quat::euler(0, 90, 0));
    engine::Transform& child = e.createObject("Child", &parent).transform();
    child.setLocalPosition({0, 0, 10});
    Vec3 start = child.position();
    game::chaseStep(child, {0, 0, 0}, 1);
    EXPECT_NEAR(engine::distance(child.position(), start), 1, 1e-5);
    EXPECT_NEAR(engine::dot(child.forward(), (Vec3{0, 0, 0} - child.position()).normalized()), 1,
                1e-5);
}

// The crowd works out its members' steps in batches over flat arrays: each enemy must end up
// exactly where chaseStep would put it, to the bit, on every side of the player, in the rare
// cases (on the target, within a step, straight above it, under a parent) and past a batch.
TEST_F(GameSceneTest, TheCrowdsPassStepsEveryEnemyExactlyAsChaseStepDoes) {
    loadGame();
    clearEnemies();
    // Enemies reaching the player must not end the game.
    for (auto* c : player().getComponentsInChildren<engine::Collider>()) c->setEnabled(false);
    const Vec3 p = player().transform().position();
    const float walk = controller().enemiesSpeed * static_cast<float>(engine::Engine::kFixedDelta);
    std::vector<Vec3> offsets = {
        {0, 0, 0},                   // on the target
        {0, 0, 0.01f},               // within a step
        {walk, 0, 0},                // exactly one step away
        {0, 0, -walk * 1.0000001f},  // a hair more than a step, behind
        {0, 5, 0},                   // straight above: no upright facing
        {0, -3, 1e-7f},              // nearly straight below
        {-4, 0, 0},                  // side on
        {0, 0, -6},                  // straight behind
    };
    // Every side and height, more than two batches' worth.
    for (int k = 0; k < 300; ++k) {
        const float a = 2.39996f * static_cast<float>(k);
        const float r = 0.5f + 1.3f * static_cast<float>(k % 37);
        offsets.push_back({r * std::cos(a), 0.7f * static_cast<float>(k % 5 - 2), r * std::sin(a)});
    }
    std::vector<engine::GameObject*> made;
    for (Vec3 o : offsets) made.push_back(&spawnEnemy(p + o));
    // One member under a turned parent.
    engine::Transform& holder = e().createObject("Holder").transform();
    engine::Transform& refHolder = e().createObject("ReferenceHolder").transform();
    for (engine::Transform* h : {&holder, &refHolder}) {
        h->setPosition(p + Vec3{3, 0, 3});
        h->setRotation(engine::Quat::euler(0, 50, 0));
    }
    made.back()->transform().setParent(&holder);
    step();  // starts them

    std::vector<engine::Transform*> refs;
    for (std::size_t i = 0; i < made.size(); ++i) {
        const bool parented = i + 1 == made.size();
        engine::Transform& ref =
            e().createObject("Reference", parented ? &refHolder : nullptr).transform();
        for (engine::Transform* t : {&made[i]->transform(), &ref}) {
            t->setPosition(p + offsets[i]);
            t->setRotation(engine::Quat::euler(0, 33, 0));
        }
        refs.push_back(&ref);
    }
    ASSERT_EQ(e().system<game::EnemyCrowd>().size(), made.size());
    step();
    ASSERT_EQ(player().transform().position(), p);
    for (std::size_t i = 0; i < made.size(); ++i) {
        game::chaseStep(*refs[i], p, walk);
        const engine::Transform& t = made[i]->transform();
        EXPECT_EQ(t.localPosition(), refs[i]->localPosition()) << i;
        EXPECT_EQ(t.localRotation(), refs[i]->localRotation()) << i;
    }
}

TEST_F(GameSceneTest, TheCrowdStepsExactlyTheEnabledActiveStartedEnemies) {
    loadGame();
    clearEnemies();
    auto& crowd = e().system<game::EnemyCrowd>();
    step();
    EXPECT_EQ(crowd.size(), 0u);
    std::vector<engine::GameObject*> made;
    for (float x : {-10.0f, 0.0f, 10.0f, 20.0f}) made.push_back(&spawnEnemy({x, 0, 30}));
    auto behaviour = [&](int i) {
        return made[static_cast<std::size_t>(i)]->getComponent<game::Enemy>();
    };
    auto z = [&](int i) { return made[static_cast<std::size_t>(i)]->transform().position().z; };
    EXPECT_EQ(crowd.size(), 0u);  // not started yet
    step();
    EXPECT_EQ(crowd.size(), 4u);

    // One taken from the middle: the others keep walking, it stands still.
    behaviour(1)->setEnabled(false);
    made[2]->setActive(false);
    EXPECT_EQ(crowd.size(), 2u);
    float before[4] = {z(0), z(1), z(2), z(3)};
    step(10);
    EXPECT_LT(z(0), before[0]);
    EXPECT_EQ(z(1), before[1]);
    EXPECT_EQ(z(2), before[2]);
    EXPECT_LT(z(3), before[3]);

    // Back in, they walk again; a destroyed one is gone from the pass.
    behaviour(1)->setEnabled(true);
    made[2]->setActive(true);
    e().destroy(*made[0]);
    EXPECT_EQ(crowd.size(), 3u);
    for (int i : {1, 2, 3}) EXPECT_TRUE(crowd.contains(*behaviour(i))) << i;
    before[1] = z(1);
    before[2] = z(2);
    step(10);
    EXPECT_LT(z(1), before[1]);
    EXPECT_LT(z(2), before[2]);

    // The game's end freezes every enemy.
    controller().gameOver();
    EXPECT_EQ(crowd.size(), 0u);
    before[3] = z(3);
    step(10);
    EXPECT_EQ(z(3), before[3]);
}

TEST_F(GameSceneTest, WithoutAPlayerTheCrowdStandsStill) {
    loadGame();
    clearEnemies();
    engine::GameObject& enemy = spawnEnemy({0, 0, 20});
    step();
    player().setActive(false);
    Vec3 before = enemy.transform().position();
    step(5);
    EXPECT_EQ(enemy.transform().position(), before);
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
