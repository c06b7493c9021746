// Fast bullets (80 units per second, 1.33 units a step) against a wall 0.2 thick and a 1-unit
// enemy box: with sweeping on they always touch and never come out on the far side, whether
// Bullet moves them or (never turning) the engine's own sweep does.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::CollisionDetection;
using engine::GameObject;
using engine::Vec3;

constexpr float kBulletSpeed = 80;
constexpr float kBulletRadius = 0.1f;
constexpr float kTargetX = 10;
constexpr float kEnemySpeed = 3;

struct Shot {
    float angleDeg;  ///< off the target's normal, in the ground plane
    float offset;    ///< where the path crosses the target's near face (z), inside the face
    float start;     ///< start x, so the target is crossed at different points of a step
};

const Shot kShots[] = {
    {0, 0, 0},      {0, 0, 0.37f},     {0, 0, 0.71f},     {0, 0.3f, 1.05f},    {0, -0.4f, 0.2f},
    {15, 0, 0},     {15, -0.3f, 0.5f}, {30, 0, 0.13f},    {30, -0.35f, 0.9f},  {45, 0, 0.61f},
    {45, 0.38f, 0}, {60, -0.2f, 0.3f}, {-20, 0.4f, 0.8f}, {-45, 0.25f, 0.45f},
};

enum class Target { Wall, Enemy, MovingEnemy };

struct Outcome {
    bool touched = false;
    bool passed = false;
};

class CcdTest : public PhysicsFixture {
  protected:
    /// Fires one bullet at the target and follows it for a second.
    Outcome fire(Target target, const Shot& shot, CollisionDetection mode, bool crowd = false,
                 bool swept = false) {
        GameObject* t = nullptr;
        float halfThickness = 0;
        if (target == Target::Wall) {
            t = &box("Target", {kTargetX, 0, 0}, {0.2f, 4, 40});
            halfThickness = 0.1f;
        } else {
            t = &box("Target", {kTargetX, 0, 0}, {1, 1, 1});
            halfThickness = 0.5f;
        }
        t->getComponent<engine::BoxCollider>()->setCrowd(crowd);
        float rad = shot.angleDeg * 3.14159265f / 180;
        Vec3 dir{std::cos(rad), 0, std::sin(rad)};
        // Aim so that the path meets the near face at z = offset, the face coming closer at
        // the enemy's speed when it moves.
        float targetSpeed = target == Target::MovingEnemy ? kEnemySpeed : 0;
        float travel = kTargetX - halfThickness - shot.start;
        float meetTime = travel / (dir.x * kBulletSpeed + targetSpeed);
        Vec3 start{shot.start, 0, shot.offset - dir.z * kBulletSpeed * meetTime};
        GameObject& b = ball("Bullet", start, dir * kBulletSpeed, kBulletRadius);
        b.getComponent<engine::Rigidbody>()->setCollisionDetection(mode);
        b.getComponent<engine::Rigidbody>()->setFreezeRotation(swept);

        Outcome out;
        for (int i = 0; i < 60 && !out.touched; ++i) {
            if (target == Target::MovingEnemy) t->transform().translate({-kEnemySpeed / 60, 0, 0});
            engine_.stepFrames(1);
            EXPECT_EQ(physics_.sweptBodyCount(), swept ? 1u : 0u);
            float farSide = t->transform().position().x + halfThickness;
            if (b.transform().position().x > farSide) out.passed = true;
            out.touched = countEvents("Bullet", "Target") > 0;
        }
        if (out.touched) {
            EXPECT_EQ(countEvents("Target", "Bullet"), 1);
        }
        engine_.destroy(b);
        engine_.destroy(*t);
        events_.clear();
        return out;
    }
};

struct CcdCase {
    Target target;
    CollisionDetection mode;
    const char* name;
    bool crowd = false;  ///< the target is one of a crowd (found by the bullet, not the other way)
    bool swept = false;  ///< the bullet never turns: the engine sweeps it, not Bullet
};

class CcdNeverTunnels : public CcdTest, public ::testing::WithParamInterface<CcdCase> {};

TEST_P(CcdNeverTunnels, EveryShotTouchesAndNoneComesOutBehind) {
    for (const Shot& shot : kShots) {
        Outcome o =
            fire(GetParam().target, shot, GetParam().mode, GetParam().crowd, GetParam().swept);
        std::string where = "angle " + std::to_string(shot.angleDeg) + " offset " +
                            std::to_string(shot.offset) + " start " + std::to_string(shot.start);
        EXPECT_TRUE(o.touched) << where;
        EXPECT_FALSE(o.passed) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CcdNeverTunnels,
    ::testing::Values(
        CcdCase{Target::Wall, CollisionDetection::Continuous, "WallContinuous"},
        CcdCase{Target::Wall, CollisionDetection::Automatic, "WallAutomatic"},
        CcdCase{Target::Enemy, CollisionDetection::Continuous, "EnemyContinuous"},
        CcdCase{Target::Enemy, CollisionDetection::Automatic, "EnemyAutomatic"},
        CcdCase{Target::MovingEnemy, CollisionDetection::Continuous, "MovingEnemyContinuous"},
        CcdCase{Target::MovingEnemy, CollisionDetection::Automatic, "MovingEnemyAutomatic"},
        CcdCase{Target::Enemy, CollisionDetection::Continuous, "CrowdEnemyContinuous", true},
        CcdCase{Target::MovingEnemy, CollisionDetection::Continuous, "MovingCrowdEnemyContinuous",
                true},
        CcdCase{Target::MovingEnemy, CollisionDetection::Automatic, "MovingCrowdEnemyAutomatic",
                true},
        CcdCase{Target::Wall, CollisionDetection::Continuous, "WallSwept", false, true},
        CcdCase{Target::Enemy, CollisionDetection::Continuous, "EnemySwept", false, true},
        CcdCase{Target::MovingEnemy, CollisionDetection::Continuous, "MovingEnemySwept", false,
                true},
        CcdCase{Target::Enemy, CollisionDetection::Continuous, "CrowdEnemySwept", true, true},
        CcdCase{Target::MovingEnemy, CollisionDetection::Continuous, "MovingCrowdEnemySwept", true,
                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CcdTest, WithoutSweepingBulletsPassThroughTheWall) {
    // The shots are hard enough: most of them tunnel through a thin wall when not swept.
    int passed = 0;
    for (const Shot& shot : kShots)
        passed += fire(Target::Wall, shot, CollisionDetection::Discrete).passed;
    EXPECT_GT(passed, 0);
}

TEST_F(CcdTest, SlowBodyIsNotSweptInAutomaticMode) {
    // One step of a slow body moves less than its size: it still meets the wall by plain tests.
    box("Wall", {2, 0, 0}, {0.2f, 4, 4});
    GameObject& b = ball("Ball", {0, 0, 0}, {3, 0, 0}, 0.25f);
    engine_.stepFrames(60);
    EXPECT_EQ(countEvents("Ball", "Wall"), 1);
    EXPECT_LT(b.transform().position().x, 2.0f);
}

}  // namespace
}  // namespace physics_test
