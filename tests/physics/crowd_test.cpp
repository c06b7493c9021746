// Crowd colliders (many alike that never meet each other) and the velocities kinematic bodies
// take from their moves.

#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Vec3;

class CrowdTest : public PhysicsFixture {
  protected:
    GameObject& member(const std::string& name, Vec3 position) {
        GameObject& o = box(name, position);
        o.getComponent<engine::BoxCollider>()->setCrowd(true);
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setKinematic(true);
        rb.setUseGravity(false);
        return o;
    }
};

TEST_F(CrowdTest, MembersNeverMeetEachOtherButMeetEveryoneElse) {
    member("A", {0, 0, 0});
    member("B", {0.5f, 0, 0});  // overlapping A, and the masks would pair them
    box("Other", {-0.5f, 0, 0});
    engine_.stepFrames(2);
    EXPECT_EQ(countEvents("A", "B"), 0);
    EXPECT_EQ(countEvents("B", "A"), 0);
    EXPECT_EQ(countEvents("A", "Other"), 1);
    EXPECT_EQ(countEvents("Other", "A"), 1);
}

TEST_F(CrowdTest, AMemberWalkingIntoARestingBodyBeginsContactOnceAndAgainAfterLeaving) {
    GameObject& enemy = member("Enemy", {0, 0, 0});
    box("Player", {3, 0, 0});  // never moves: the crowd member is found by the player's search
    auto walkTo = [&](float x) {
        enemy.transform().setPosition({x, 0, 0});
        engine_.stepFrames(1);
    };
    for (float x : {0.5f, 1.0f, 1.5f, 1.8f}) walkTo(x);
    EXPECT_TRUE(events_.empty());
    walkTo(2.1f);
    EXPECT_EQ(countEvents("Enemy", "Player"), 1);
    EXPECT_EQ(countEvents("Player", "Enemy"), 1);
    for (float x : {2.4f, 1.0f, -3.0f, 1.0f}) walkTo(x);
    EXPECT_EQ(countEvents("Enemy", "Player"), 1);
    walkTo(2.2f);
    EXPECT_EQ(countEvents("Enemy", "Player"), 2);
}

TEST_F(CrowdTest, TurningCrowdOnAndOffKeepsTheBodyAndItsContacts) {
    GameObject& a = member("A", {0, 0, 0});
    member("B", {0.5f, 0, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("A", "B"), 0);
    a.getComponent<engine::BoxCollider>()->setCrowd(false);
    engine_.stepFrames(2);
    EXPECT_TRUE(physics_.hasBody(a));
    EXPECT_EQ(countEvents("A", "B"), 1);
}

TEST_F(CrowdTest, AKinematicBodyPushesWithTheSpeedOfItsMovesAndStopsPushingWhenItStops) {
    // A kinematic paddle moved 0.1 a step (6 units a second) into a resting ball.
    GameObject& paddle = member("Paddle", {0, 0, 0});
    paddle.getComponent<engine::BoxCollider>()->setCrowd(false);
    GameObject& ballObj = ball("Ball", {0.8f, 0, 0}, {0, 0, 0}, 0.25f);
    auto& rb = *ballObj.getComponent<engine::Rigidbody>();
    for (int i = 0; i < 20; ++i) {
        paddle.transform().translate({0.1f, 0, 0});
        engine_.stepFrames(1);
    }
    EXPECT_GT(rb.velocity().x, 4.0f) << "the ball is carried along at about the paddle's speed";
    EXPECT_LT(std::fabs(rb.velocity().y) + std::fabs(rb.velocity().z), 0.5f);
    // A paddle that stands still again has no speed of its own: a ball resting on it stays.
    const float pushed = rb.velocity().x;
    rb.setVelocity({0, 0, 0});
    ballObj.transform().setPosition(paddle.transform().position() + Vec3{0.75f, 0, 0});
    engine_.stepFrames(10);
    EXPECT_LT(std::fabs(rb.velocity().x), 0.2f * pushed);
}

}  // namespace
}  // namespace physics_test
