// Transforms reach the physics world only when they changed: a body whose Transform, parents
// included, was not touched is not read, while a moved one (or one under a moved parent) is
// and is found where it is now.

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Vec3;

class SyncTest : public PhysicsFixture {
  protected:
    SyncTest() {
        for (int i = 0; i < 5; ++i) box("Still" + std::to_string(i), {float(i) * 3, 0, 20});
        mover_ = &box("Mover", {0, 0, 5});
        carrier_ = &engine_.createObject("Carrier");
        carrier_->transform().setPosition({10, 0, 0});
        carried_ = &engine_.createObject("Carried", &carrier_->transform());
        carried_->addComponent<engine::BoxCollider>();
        physics_.fixedStep();  // builds the bodies
        physics_.fixedStep();
    }

    /// The object the downward ray through (x, z) hits, or "" for none.
    std::string below(float x, float z) {
        auto hit = physics_.raycast({x, 10, z}, {0, -1, 0}, 20);
        return hit && hit->object ? hit->object->name() : "";
    }

    GameObject* mover_ = nullptr;
    GameObject* carrier_ = nullptr;
    GameObject* carried_ = nullptr;
};

TEST_F(SyncTest, UntouchedBodiesAreNotReadAndMovedOnesAre) {
    EXPECT_EQ(physics_.bodyCount(), 7u);
    EXPECT_EQ(physics_.transformsRead(), 0u);

    mover_->transform().setPosition({0, 0, -5});
    physics_.fixedStep();
    EXPECT_EQ(physics_.transformsRead(), 1u);
    EXPECT_EQ(below(0, -5), "Mover");
    EXPECT_EQ(below(0, 5), "");

    // Set to where it already is: nothing to read.
    mover_->transform().setPosition({0, 0, -5});
    physics_.fixedStep();
    EXPECT_EQ(physics_.transformsRead(), 0u);
}

TEST_F(SyncTest, MovingOrTurningAParentMovesItsChildsCollider) {
    EXPECT_EQ(below(10, 0), "Carried");
    carrier_->transform().setPosition({-10, 0, 0});
    physics_.fixedStep();
    EXPECT_EQ(physics_.transformsRead(), 1u);
    EXPECT_EQ(below(-10, 0), "Carried");
    EXPECT_EQ(below(10, 0), "");

    // Turned about a point beside it, the child swings round with it.
    carried_->transform().setLocalPosition({0, 0, 4});
    carrier_->transform().setRotation(engine::Quat::euler(0, 90, 0));
    physics_.fixedStep();
    EXPECT_EQ(below(-6, 0), "Carried");
}

TEST_F(SyncTest, ReparentedColliderFollowsItsNewParent) {
    engine::GameObject& other = engine_.createObject("Other");
    other.transform().setPosition({0, 0, -12});
    carried_->transform().setParent(&other.transform(), false);
    physics_.fixedStep();
    EXPECT_EQ(below(0, -12), "Carried");
    EXPECT_EQ(below(10, 0), "");

    // The old parent's moves no longer reach it; the new one's do.
    carrier_->transform().setPosition({30, 0, 0});
    physics_.fixedStep();
    EXPECT_EQ(physics_.transformsRead(), 0u);
    other.transform().setPosition({0, 0, -16});
    physics_.fixedStep();
    EXPECT_EQ(physics_.transformsRead(), 1u);
    EXPECT_EQ(below(0, -16), "Carried");
}

TEST_F(SyncTest, DestroyedMovedObjectIsDroppedNotRead) {
    mover_->transform().setPosition({0, 0, -5});
    carrier_->transform().setPosition({-10, 0, 0});
    engine_.destroy(*mover_);
    engine_.destroy(*carrier_);
    physics_.fixedStep();
    EXPECT_EQ(physics_.bodyCount(), 5u);
    EXPECT_EQ(physics_.transformsRead(), 0u);
    EXPECT_EQ(below(0, -5), "");
    EXPECT_EQ(below(-10, 0), "");
}

TEST_F(SyncTest, MovedBodyStillMeetsWhatItMovesOnto) {
    // A kinematic move read into the world gives contacts where the body is now.
    ball("Ball", {0, 0, 30}, {0, 0, 0}, 0.4f);
    physics_.fixedStep();
    mover_->transform().setPosition({0, 0, 30});
    physics_.fixedStep();
    EXPECT_EQ(countEvents("Ball", "Mover"), 1);
}

}  // namespace
}  // namespace physics_test
