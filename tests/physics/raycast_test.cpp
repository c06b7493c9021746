// Raycasts: the nearest collider along the ray, with masks and range.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Vec3;

// Casts rays at boxes the constructor lines up on the z axis and checks which object comes back,
// and where. Each test gets a fresh row with near faces at z = 4.5, 9.5 and 14.5, so taking one
// box out of play must reveal the next. Several tests change a collider or Transform and cast
// again with no step between, so a ray has to reflect the current state by itself.
class RaycastTest : public PhysicsFixture {
  protected:
    RaycastTest() {
        box("Near", {0, 0, 5});
        box("Middle", {0, 0, 10});
        box("Far", {0, 0, 15});
    }
};

TEST_F(RaycastTest, HitsTheNearestWithPointNormalAndDistance) {
    // The direction is 2 long on purpose: the distance must still come back in world units, 5 -
    // 0.5 = 4.5, not halved to 2.25.
    auto hit = physics_.raycast({0, 0, 0}, {0, 0, 2}, 100);
    ASSERT_TRUE(hit);
    ASSERT_TRUE(hit->object);
    EXPECT_EQ(hit->object->name(), "Near");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4);

    // From behind the row the order reverses: Far's back face at 15.5 is met first.
    hit = physics_.raycast({0, 0, 20}, {0, 0, -1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Far");
}

TEST_F(RaycastTest, MissesOutOfRangeOrWithNoDirection) {
    // Just short of Near's face at 4.5, though its centre line is dead ahead.
    EXPECT_FALSE(physics_.raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
    EXPECT_FALSE(physics_.raycast({0, 0, 0}, {0, 0, 0}, 100));
    EXPECT_FALSE(physics_.raycast({0, 0, 0}, {0, 1, 0}, 100));
    EXPECT_FALSE(physics_.raycast({0, 0, 0}, {0, 0, 1}, 0));
}

TEST_F(RaycastTest, SkipsDisabledCollidersAndGroupsOutsideTheMask) {
    engine::GameObject* nearObj = engine_.find("Near");
    nearObj->getComponent<engine::Collider>()->setEnabled(false);
    auto hit = physics_.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Middle");

    // Near stays disabled from above, so mask 1 has to pass over Middle, now in group 2, and reach
    // Far.
    engine_.find("Middle")->getComponent<engine::Collider>()->setCollisionGroup(2, 0xFFFF);
    hit = physics_.raycast({0, 0, 0}, {0, 0, 1}, 100, 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Far");
    hit = physics_.raycast({0, 0, 0}, {0, 0, 1}, 100, 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Middle");
}

TEST_F(RaycastTest, SeesObjectsWhereTheyAreNowAndRotated) {
    GameObject* middle = engine_.find("Middle");
    middle->transform().setPosition({0, 0, 2});
    auto hit = physics_.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Middle");
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3);

    // Turned 45 degrees about Y, a unit box reaches 0.707 towards the ray.
    middle->transform().setRotation(engine::Quat::euler(0, 45, 0));
    // The corner now leads: half the diagonal of a unit square is 0.70711, so the distance drops
    // from 1.5 to about 1.293.
    hit = physics_.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2 - 0.70711f, 1e-3);
}

TEST_F(RaycastTest, DestroyedObjectIsNotHit) {
    engine_.destroy(*engine_.find("Near"));
    auto hit = physics_.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Middle");
}

TEST_F(RaycastTest, CapsuleHeightAndAxisShapeWhatIsHit) {
    GameObject& cap = engine_.createObject("Capsule");
    cap.transform().setPosition({3, 0, 0});
    // Radius 0.5 and full height 3 put the top at 1.5; were the caps extra, it would be at 2.
    cap.addComponent<engine::CapsuleCollider>(0.5f, 3.0f, engine::Axis::Y);
    auto hit = physics_.raycast({3, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Capsule");
    EXPECT_NEAR(hit->point.y, 1.5f, 5e-3) << "height counts the end caps";

    cap.getComponent<engine::CapsuleCollider>()->setAxis(engine::Axis::X);
    // Lying along X, the capsule is only its radius high, and its end reaches x = 3 + 1.5 = 4.5.
    hit = physics_.raycast({3, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 5e-3);
    hit = physics_.raycast({10, 0, 0}, {-1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 4.5f, 5e-3);
}

// Boxes whose faces lie at the same distance along the ray: the one made first is hit, whatever
// the order they were placed or moved in, so a replay picks the same target every time.
TEST_F(RaycastTest, ATieAtEqualDistanceGoesToTheObjectMadeFirst) {
    std::vector<GameObject*> tied;
    // x = 3 keeps these clear of the fixture's row, which spans only -0.5 to 0.5.
    for (int i = 0; i < 4; ++i) tied.push_back(&box("Tied" + std::to_string(i), {3, 0, 8}));
    for (int order : {0, 1}) {
        SCOPED_TRACE(order ? "moved in from the last made" : "placed in the order made");
        if (order) {
            for (auto it = tied.rbegin(); it != tied.rend(); ++it) {
                (*it)->transform().setPosition({3, 0, 20});
                // Stepping while the box is away makes the world take up the far position, so
                // coming back is a real move.
                engine_.stepFrames(1);
                (*it)->transform().setPosition({3, 0, 8});
            }
        }
        auto hit = physics_.raycast({3, 0, 0}, {0, 0, 1}, 100);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object.get(), tied[0]);
        EXPECT_NEAR(hit->distance, 7.5f, 1e-3);
        hit = physics_.raycast({3, 0, 30}, {0, 0, -1}, 100);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object.get(), tied[0]);
        // A nearer one still wins over the first made.
        tied[3]->transform().setPosition({3, 0, 7.9f});
        // Its face is at 7.4 against 7.5 for the rest, so creation order must settle only exact
        // ties.
        hit = physics_.raycast({3, 0, 0}, {0, 0, 1}, 100);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object.get(), tied[3]);
        tied[3]->transform().setPosition({3, 0, 8});
    }
}

}  // namespace
}  // namespace physics_test
