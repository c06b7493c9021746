/*
 * Checks transform arithmetic with hand-worked numbers: parent and child composition, changes of
 * parent, facing a point and blending rotations. Objects come from a fresh engine in each test
 * that needs a hierarchy, while the rotation tests call the Quat functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"

using engine::Quat;
using engine::Vec3;

namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(TransformTest, WorldValuesComposeThroughParents) {
    engine::Engine e;
    auto& p = e.createObject("P");
    p.transform().setLocalPosition({10, 0, 0});
    p.transform().setLocalRotation(Quat::euler(0, 90, 0));
    p.transform().setLocalScale({2, 2, 2});
    auto& c = e.createObject("C", &p.transform());
    c.transform().setLocalPosition({0, 0, 1});
    // +Z turned 90 degrees about Y is +X; scaled by 2.
    expectNear(c.transform().position(), {12, 0, 0});
    // The target is 4 units along -Z from the parent. Local +X points to world -Z after the
    // quarter turn, and the scale of 2 halves the distance, which gives (2, 0, 0).
    c.transform().setPosition({10, 0, -4});
    expectNear(c.transform().localPosition(), {2, 0, 0});
    expectNear(c.transform().lossyScale(), {2, 2, 2});
}

TEST(TransformTest, ReparentKeepsWorldPositionWhenAsked) {
    engine::Engine e;
    auto& a = e.createObject("A");
    a.transform().setLocalPosition({5, 0, 0});
    auto& b = e.createObject("B");
    b.transform().setLocalPosition({1, 1, 1});
    // By default the world position is kept and the local one recomputed: 1 - 5 = -4 on X.
    b.transform().setParent(&a.transform());
    expectNear(b.transform().position(), {1, 1, 1});
    expectNear(b.transform().localPosition(), {-4, 1, 1});
    // With false the local values are kept instead, so the old local (-4, 1, 1) becomes the world
    // position.
    b.transform().setParent(nullptr, false);
    expectNear(b.transform().position(), {-4, 1, 1});
    EXPECT_EQ(a.transform().childCount(), 0);
    // The last child has been moved away, so even index 0 is out of range.
    EXPECT_THROW(a.transform().child(0), std::out_of_range);
}

TEST(TransformTest, LookAtAndForward) {
    engine::Engine e;
    auto& o = e.createObject("O");
    o.transform().lookAt({3, 0, 0});
    expectNear(o.transform().forward(), {1, 0, 0});
    o.transform().lookAt({0, 0, -2});
    expectNear(o.transform().forward(), {0, 0, -1});
}

TEST(TransformTest, LookRotationWithTheWorldsUpMatchesTheGeneralForm) {
    // Up given as (0, 2, 0) takes the general form; (0, 1, 0) the upright one.
    for (Vec3 f :
         {Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{1, 0, 0}, Vec3{-3, 0, 0.001f}, Vec3{2, 1, -5},
          Vec3{-0.3f, -4, 0.2f}, Vec3{1e-3f, 0, -1e-3f}, Vec3{0.6f, 0.2f, 0.77f},
          // nearly straight back, where the yaw's half angle is near a right angle
          Vec3{1e-4f, 0, -1}, Vec3{-2e-4f, 0.3f, -1}, Vec3{5, -5, -0.01f}, Vec3{-7, 2, -7}}) {
        Quat a = Quat::lookRotation(f), b = Quat::lookRotation(f, {0, 2, 0});
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        float same = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        EXPECT_NEAR(same, 1, 1e-5) << f.x << "," << f.y << "," << f.z;
        // Agreement between the two forms is not enough, so the result must also turn +Z into the
        // requested direction.
        expectNear(a.rotate({0, 0, 1}), f.normalized());
    }
    // Straight up has no heading of its own: both forms agree on the same fallback.
    Quat up = Quat::lookRotation({0, 3, 0}), general = Quat::lookRotation({0, 3, 0}, {0, 2, 0});
    EXPECT_EQ(up, general);
}

TEST(TransformTest, NlerpReachesTargetAndClamps) {
    Quat a = Quat::identity();
    Quat b = Quat::euler(0, 90, 0);
    EXPECT_EQ(engine::nlerp(a, b, 1.0f), b.normalized());
    // Factors outside 0 to 1 are clamped: 2 acts as 1 and -1 acts as 0.
    EXPECT_EQ(engine::nlerp(a, b, 2.0f), b.normalized());
    EXPECT_EQ(engine::nlerp(a, b, -1.0f), a);
}

}  // namespace
