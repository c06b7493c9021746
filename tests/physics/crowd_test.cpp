// Crowd colliders (many alike that never meet each other, kept in a grid outside Bullet's
// world): what meets them, the sweeps and rays that find them, their moves, turns, scales and
// removal; and the velocities kinematic bodies take from their moves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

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

TEST_F(CrowdTest, AFastBodyMeetsOnlyTheFirstMemberInItsPathAndStopsThere) {
    // Three members in a row and a wall behind them, all within one step of the ball.
    for (float x : {2.0f, 2.6f, 3.2f}) member("M" + std::to_string(int(x * 10)), {x, 0, 0});
    box("Wall", {3.6f, 0, 0}, {0.2f, 4, 4});
    GameObject& ball = this->ball("Ball", {0.4f, 0, 0}, {120, 0, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("Ball", "M20"), 1);
    EXPECT_EQ(countEvents("M20", "Ball"), 1);
    EXPECT_EQ(countEvents("Ball", "M26") + countEvents("Ball", "M32"), 0);
    EXPECT_EQ(countEvents("Ball", "Wall"), 0);
    EXPECT_LT(ball.transform().position().x, 1.6f) << "stopped at the first member's face";
}

TEST_F(CrowdTest, WhoMeetsAMemberFollowsBothGroupsAndMasks) {
    struct Case {
        std::uint16_t memberGroup, memberMask, otherGroup, otherMask;
        bool meet;
    };
    const Case cases[] = {
        {2, 1, 1, 2, true},           {2, 1, 1, 4, false}, {2, 4, 1, 2, false},
        {2, 0xFFFF, 4, 0xFFFF, true}, {6, 4, 4, 2, true},  {2, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        events_.clear();
        GameObject& m = member("Member", {0, 0, 0});
        m.getComponent<engine::BoxCollider>()->setCollisionGroup(c.memberGroup, c.memberMask);
        GameObject& other = box("Other", {0.5f, 0, 0});
        other.getComponent<engine::BoxCollider>()->setCollisionGroup(c.otherGroup, c.otherMask);
        engine_.stepFrames(1);
        const std::string what = std::to_string(c.memberGroup) + "/" +
                                 std::to_string(c.memberMask) + " against " +
                                 std::to_string(c.otherGroup) + "/" + std::to_string(c.otherMask);
        EXPECT_EQ(countEvents("Member", "Other"), c.meet ? 1 : 0) << what;
        EXPECT_EQ(countEvents("Other", "Member"), c.meet ? 1 : 0) << what;
        engine_.destroy(m);
        engine_.destroy(other);
        engine_.stepFrames(1);
    }
}

TEST_F(CrowdTest, RaysFindMembersNearestFirstAndOnlyInTheirMask) {
    member("Near", {3, 0, 0});
    member("Far", {6, 0, 0});
    box("Wall", {9, 0, 0}, {0.2f, 4, 4});
    auto hit = physics_.raycast({0, 0, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(hit && hit->object);
    EXPECT_EQ(hit->object->name(), "Near");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
    // From beyond the near one, and past both members for a mask without their group.
    hit = physics_.raycast({4, 0, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(hit && hit->object);
    EXPECT_EQ(hit->object->name(), "Far");
    engine_.find("Wall")->getComponent<engine::BoxCollider>()->setCollisionGroup(2, 0xFFFF);
    hit = physics_.raycast({0, 0, 0}, {1, 0, 0}, 20, 2);
    ASSERT_TRUE(hit && hit->object);
    EXPECT_EQ(hit->object->name(), "Wall");
    EXPECT_FALSE(physics_.raycast({0, 0, 0}, {1, 0, 0}, 2.4f)) << "short of the near member";
}

TEST_F(CrowdTest, AMembersTurnAndScaleShapeWhatItMeets) {
    // A long thin member along x; the sensor beside it on z meets it only once it is turned
    // towards it, and the small box far above only once the member is scaled up to it.
    GameObject& m = member("Member", {0, 0, 0});
    m.getComponent<engine::BoxCollider>()->setSize({4, 1, 0.2f});
    box("Sensor", {0, 0, 1.5f}, {0.4f, 0.4f, 0.4f});
    box("High", {0, 2.4f, 0}, {0.2f, 0.2f, 0.2f});
    engine_.stepFrames(1);
    EXPECT_TRUE(events_.empty());
    m.transform().setRotation(engine::Quat::euler(0, 90, 0));
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("Member", "Sensor"), 1);
    EXPECT_EQ(countEvents("Member", "High"), 0);
    m.transform().setLocalScale({1, 5, 1});
    engine_.stepFrames(2);
    EXPECT_EQ(countEvents("Member", "High"), 1);
    EXPECT_EQ(physics_.transformsRead(), 0u) << "untouched since: nothing read";
}

TEST_F(CrowdTest, OnlyMovedMembersAreReadAndEveryMemberCountsAsABody) {
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 50; ++i)
        crowd.push_back(&member("M", {float(i % 10) * 2, 0, float(i / 10) * 2}));
    engine_.stepFrames(2);
    EXPECT_EQ(physics_.bodyCount(), 50u);
    EXPECT_TRUE(physics_.hasBody(*crowd[7]));
    EXPECT_EQ(physics_.transformsRead(), 0u);
    for (int i = 0; i < 5; ++i) crowd[std::size_t(i) * 7]->transform().translate({0, 0.1f, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.transformsRead(), 5u);
}

TEST_F(CrowdTest, MembersFarApartAndBunchedTogetherAreAllFound) {
    // One far out on its own and a tight bunch at the origin: the grid spans both.
    const Vec3 spots[] = {{900, 0, -700}, {0, 0, 0}, {0.05f, 0, 0.02f}, {-0.03f, 0, 0.04f}};
    int made = 0;
    for (Vec3 at : spots) member("M" + std::to_string(made++), at);
    box("Lonely", {900.6f, 0, -700});
    box("Crowded", {0.3f, 0, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("M0", "Lonely"), 1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(countEvents("M" + std::to_string(i), "Crowded"), 1) << i;
}

/// Disables its own object's collider when it meets anything.
class DropOnContact : public engine::Component {
  public:
    void onContactBegin(engine::GameObject&) override {
        gameObject().getComponent<engine::BoxCollider>()->setEnabled(false);
    }
};

TEST_F(CrowdTest, AMemberTakenOutInAContactCallbackMeetsNothingMoreAndTheOthersStillDo) {
    // Both members touch the player in the same step; the first one's callback takes it out of
    // the grid (moving the last member into its place).
    GameObject& a = member("A", {0, 0, 0});
    a.addComponent<DropOnContact>();
    member("B", {0.1f, 0, 0});
    member("C", {30, 0, 0});
    box("Player", {0.6f, 0, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("A", "Player"), 1);
    EXPECT_EQ(countEvents("B", "Player"), 1);
    EXPECT_FALSE(physics_.hasBody(a));
    EXPECT_EQ(physics_.bodyCount(), 3u);
    // The member moved into the hole is still where it was, untouched since.
    box("Visitor", {30.6f, 0, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("C", "Visitor"), 1);
    EXPECT_EQ(countEvents("A", "Player"), 1);
}

TEST_F(CrowdTest, AMemberMovedByTheStepStaysABulletBodyAndStillMeetsNoOtherMember) {
    GameObject& falling = ball("Falling", {0, 2, 0}, {0, -3, 0}, 0.3f);
    falling.getComponent<engine::SphereCollider>()->setCrowd(true);
    member("Below", {0, 0, 0});
    box("Floor", {3, 0, 0});
    GameObject& other = ball("Other", {3, 2, 0}, {0, -3, 0}, 0.3f);
    other.getComponent<engine::SphereCollider>()->setCrowd(true);
    engine_.stepFrames(60);
    EXPECT_EQ(countEvents("Falling", "Below"), 0);
    EXPECT_LT(falling.transform().position().y, 0) << "passed through the member below";
    EXPECT_EQ(countEvents("Other", "Floor"), 1);
}

}  // namespace
}  // namespace physics_test
