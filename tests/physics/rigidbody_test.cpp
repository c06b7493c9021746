// Dynamic bodies: velocity and gravity integrate the Transform; kinematic ones follow it.

#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;

// Gives bodies a velocity, spin or gravity, runs a known number of frames and compares the
// Transform with the distance worked out by hand. A frame from stepFrames is one step of 1/60
// second, so 60 frames make one second and 10 frames at speed 6 make one unit. Kinematic bodies go
// the other way, taking their place from the Transform. Raycasts are used where the position of
// the shape matters and not that of the object.
class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, VelocityMovesTheTransformWithoutGravityWhenOff) {
    GameObject& b = ball("Ball", {1, 2, 3}, {2, 0, -1});
    // One second at (2, 0, -1) takes (1, 2, 3) to (3, 2, 2).
    engine_.stepFrames(60);
    Vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-3);
    EXPECT_FLOAT_EQ(p.y, 2) << "no gravity when useGravity is off";
    EXPECT_NEAR(p.z, 2, 1e-3);
    Vec3 v = b.getComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 2, 1e-4);
    EXPECT_FLOAT_EQ(v.y, 0);
}

TEST_F(RigidbodyTest, GravityPullsDownByDefaultAndStopsWhenTurnedOff) {
    GameObject& b = engine_.createObject("Falling");
    b.addComponent<engine::SphereCollider>(0.5f);
    auto& rb = b.addComponent<Rigidbody>();
    engine_.stepFrames(60);
    // Sixty steps of semi-implicit Euler: y = -g dt^2 (1 + 2 + ... + 60).
    EXPECT_NEAR(b.transform().position().y, -9.81 * 61.0 / 120.0, 1e-2);
    EXPECT_NEAR(rb.velocity().y, -9.81, 1e-3);

    rb.setUseGravity(false);
    float y = b.transform().position().y;
    engine_.stepFrames(30);
    EXPECT_NEAR(rb.velocity().y, -9.81, 1e-3) << "keeps its speed, gains none";
    // Thirty steps are half a second at the constant speed of 9.81.
    EXPECT_NEAR(b.transform().position().y, y - 9.81 * 0.5, 1e-2);
}

TEST_F(RigidbodyTest, WorldGravityCanBeChanged) {
    GameObject& b = engine_.createObject("Falling");
    b.addComponent<engine::SphereCollider>(0.5f);
    auto& rb = b.addComponent<Rigidbody>();
    // Replaces the default gravity and does not add to it, hence no speed along y after a second.
    physics_.setGravity({0, 0, 5});
    engine_.stepFrames(60);
    EXPECT_NEAR(rb.velocity().z, 5, 1e-3);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-6);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformNotItsVelocity) {
    GameObject& b = ball("Ball", {0, 0, 0}, {10, 0, 0});
    auto& rb = *b.getComponent<Rigidbody>();
    rb.setKinematic(true);
    engine_.stepFrames(10);
    EXPECT_EQ(b.transform().position(), (Vec3{0, 0, 0}));
    // No step runs between this move and the ray, which still finds the sphere's top at 4 + 0.1.
    b.transform().setPosition({0, 4, 0});
    auto hit = physics_.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 4.1f, 1e-3);

    rb.setKinematic(false);
    // Six steps at the speed of 10 set at the start give one unit. Neither the time spent
    // kinematic nor the jump to y = 4 has changed that velocity.
    engine_.stepFrames(6);
    EXPECT_NEAR(b.transform().position().x, 1, 1e-3) << "velocity kept while kinematic";
}

TEST_F(RigidbodyTest, SettingTheTransformOfADynamicBodyMovesIt) {
    GameObject& b = ball("Ball", {0, 0, 0}, {6, 0, 0});
    engine_.stepFrames(10);
    // A jump keeps the velocity: ten more steps at 6 units a second add 1 to the new position, not
    // to the old one.
    b.transform().setPosition({100, 0, 0});
    engine_.stepFrames(10);
    EXPECT_NEAR(b.transform().position().x, 101, 1e-3);
}

TEST_F(RigidbodyTest, ColliderCentreOffsetsTheShapeNotTheObject) {
    GameObject& b = engine_.createObject("Offset");
    b.addComponent<engine::SphereCollider>(0.5f, Vec3{0, 2, 0});
    auto& rb = b.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({6, 0, 0});
    engine_.stepFrames(10);
    EXPECT_NEAR(b.transform().position().x, 1, 1e-3);
    EXPECT_NEAR(b.transform().position().y, 0, 1e-5);
    // The object has reached x = 1 and stays at y = 0, while its sphere is centred 2 above it, so
    // the top is at 2.5.
    auto hit = physics_.raycast({1, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3);
}

// Whether rotation is frozen, and whether the hit should then turn the bar.
struct SpinCase {
    bool freeze;
    bool turns;
};

class FreezeRotation : public PhysicsFixture, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(FreezeRotation, OffCentreHitTurnsTheBodyOnlyWhenNotFrozen) {
    // A bar sliding into a post near one end.
    box("Post", {5, 0, 1.5f}, {0.5f, 1, 0.5f});
    // The bar reaches from z = -2 to 2 and meets the post around z = 1.5, well off its centre. The
    // surfaces meet at x = 4.5, a little over half a second in at speed 8, so the 60 frames
    // include the hit.
    GameObject& bar = box("Bar", {0, 0, 0}, {0.5f, 0.5f, 4});
    auto& rb = bar.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setFreezeRotation(GetParam().freeze);
    rb.setVelocity({8, 0, 0});
    engine_.stepFrames(60);
    // Without this, a bar that missed the post would pass the frozen case for the wrong reason.
    ASSERT_EQ(countEvents("Bar", "Post"), 1);
    engine::Quat q = bar.transform().rotation();
    // w is the cosine of half the angle, so the limit stands for a turn of about 1.6 degrees. The
    // absolute value is needed because q and -q are the same rotation.
    bool turned = std::fabs(q.w) < 0.9999f;
    EXPECT_EQ(turned, GetParam().turns);
}

INSTANTIATE_TEST_SUITE_P(Modes, FreezeRotation,
                         ::testing::Values(SpinCase{false, true}, SpinCase{true, false}));

TEST_F(RigidbodyTest, AngularVelocityTurnsTheTransform) {
    GameObject& b = ball("Spinner", {0, 0, 0}, {0, 0, 0}, 0.5f);
    b.getComponent<Rigidbody>()->setAngularVelocity({0, 3.14159265f, 0});
    engine_.stepFrames(30);  // half a second: a quarter turn about Y
    Vec3 fwd = b.transform().forward();
    // Forward starts along +z, and a positive quarter turn about Y brings it to +x, so the sign of
    // the rotation is checked as well.
    EXPECT_NEAR(fwd.x, 1, 1e-2);
    EXPECT_NEAR(fwd.z, 0, 1e-2);
}

TEST_F(RigidbodyTest, NonPositiveMassFallsBackToOneWithAWarning) {
    std::vector<std::string> warnings;
    int sink = engine::Log::addSink([&](const engine::LogLine& l) {
        if (l.level == engine::LogLevel::Warning) warnings.push_back(l.text);
    });
    GameObject& b = ball("Heavy", {0, 0, 0}, {1, 0, 0});
    b.getComponent<Rigidbody>()->setMass(0);
    // Removed before the ASSERT below can return, since the sink refers to the local vector.
    engine::Log::removeSink(sink);
    EXPECT_FLOAT_EQ(b.getComponent<Rigidbody>()->mass(), 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Heavy'"), std::string::npos);
    // The body must still move normally with the replacement mass: one second at speed 1.
    engine_.stepFrames(60);
    EXPECT_NEAR(b.transform().position().x, 1, 1e-3);
}

TEST_F(RigidbodyTest, ScaledObjectScalesItsCollider) {
    GameObject& big = box("Big", {0, 0, 0});
    // Scale 2 makes the half height 1, and the later scale 4 makes it 2. The first ray has already
    // used the shape by then, so the second one checks that it is not reused.
    big.transform().setLocalScale({2, 2, 2});
    auto hit = physics_.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3);
    big.transform().setLocalScale({4, 4, 4});
    hit = physics_.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3) << "a changed scale rebuilds the shape";
}

}  // namespace
}  // namespace physics_test
