// World versions: what a reader of transforms (the physics world) relies on to skip objects
// whose world pose stayed as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/engine.h"

using engine::Quat;
using engine::Transform;
using engine::Vec3;

namespace {

// One case of the parameterised suite. `name` becomes the end of the generated test name, so it
// must be unique and made of letters, digits or underscores; `apply` makes the one write under
// test.
struct Change {
    std::string name;
    std::function<void(Transform&)> apply;
};

class TransformVersion : public ::testing::TestWithParam<Change> {};

// Each case runs on a fresh engine, with the object under a parent that is moved and scaled. World
// and local values therefore differ, and the world-space setters have to convert through the
// parent.
TEST_P(TransformVersion, EverySetterChangesItAndSettingTheSameValueDoesNot) {
    engine::Engine e;
    auto& parent = e.createObject("Parent");
    parent.transform().setLocalPosition({3, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    auto& o = e.createObject("O", &parent.transform());
    Transform& t = o.transform();

    // Both versions are read before the write. The numbers themselves mean nothing here: a reader
    // may just compare a stored version with the current one.
    std::uint64_t before = t.worldVersion(), parentBefore = parent.transform().worldVersion();
    GetParam().apply(t);
    std::uint64_t after = t.worldVersion();
    EXPECT_NE(after, before);
    // A change to a child must not travel up, or a reader would needlessly refresh the parent and
    // everything under it.
    EXPECT_EQ(parent.transform().worldVersion(), parentBefore);

    // The same values again, and reads of every kind, leave it as it is.
    Vec3 lp = t.localPosition(), ls = t.localScale();
    Quat lr = t.localRotation();
    // The values written back are those the transform itself reported, so they compare equal to
    // what it holds. After the Position case, for example, the local position is ((-5-3)/2, 0,
    // 1/2) = (-4, 0, 0.5).
    t.setLocalPosition(lp);
    t.setLocalRotation(lr);
    t.setLocalScale(ls);
    (void)t.position();
    (void)t.forward();
    (void)t.localToWorld();
    (void)t.lossyScale();
    EXPECT_EQ(t.worldVersion(), after);
}

// A new setter that can alter the world pose belongs in this list. Its value must differ from the
// starting state, or the EXPECT_NE on the version fails. The two parent cases differ in effect:
// keeping the world leaves the pose at (3, 0, 0) with scale 2, yet the version still has to
// change; not keeping it drops the object to the origin with scale 1.
INSTANTIATE_TEST_SUITE_P(
    Setters, TransformVersion,
    ::testing::Values(
        Change{"LocalPosition",
               [](Transform& t) {
                   t.setLocalPosition({1, 2, 3});
               }},
        Change{"LocalRotation", [](Transform& t) { t.setLocalRotation(Quat::euler(0, 30, 0)); }},
        Change{"LocalScale",
               [](Transform& t) {
                   t.setLocalScale({1, 3, 1});
               }},
        Change{"LocalEulerAngles",
               [](Transform& t) {
                   t.setLocalEulerAngles({10, 0, 0});
               }},
        Change{"Position",
               [](Transform& t) {
                   t.setPosition({-5, 0, 1});
               }},
        Change{"Rotation", [](Transform& t) { t.setRotation(Quat::euler(0, 0, 45)); }},
        Change{"Translate",
               [](Transform& t) {
                   t.translate({0, 1, 0});
               }},
        Change{"LookAt",
               [](Transform& t) {
                   t.lookAt({0, 0, 9});
               }},
        Change{"ParentKeepingWorld", [](Transform& t) { t.setParent(nullptr, true); }},
        Change{"ParentNotKeepingWorld", [](Transform& t) { t.setParent(nullptr, false); }}),
    [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

TEST(TransformVersionTest, ParentMovesChangeEveryDescendantButNotSiblingsOrParents) {
    engine::Engine e;
    auto& root = e.createObject("Root");
    auto& mid = e.createObject("Mid", &root.transform());
    auto& leaf = e.createObject("Leaf", &mid.transform());
    auto& other = e.createObject("Other");
    auto version = [](engine::GameObject& o) { return o.transform().worldVersion(); };

    std::uint64_t leafSeen = version(leaf), midSeen = version(mid), otherSeen = version(other);
    // Mid and Leaf are not written to themselves; their versions must change because an ancestor
    // moved. Other hangs under no parent and has to keep its version.
    root.transform().setPosition({0, 0, 4});
    EXPECT_NE(version(leaf), leafSeen);
    EXPECT_NE(version(mid), midSeen);
    EXPECT_EQ(version(other), otherSeen);

    std::uint64_t rootSeen = version(root);
    // Read again because the root's move has just changed it; comparing with the older value would
    // fail although the leaf's rotation leaves Mid alone.
    midSeen = version(mid);
    leaf.transform().setLocalRotation(Quat::euler(0, 90, 0));
    EXPECT_EQ(version(root), rootSeen);
    EXPECT_EQ(version(mid), midSeen);

    // A child's destruction is no move of its parent.
    e.destroy(leaf);
    EXPECT_EQ(version(mid), midSeen);
    EXPECT_EQ(version(root), rootSeen);
}

// A version built from the counts along the parent chain could drop when an object moves to a
// quieter parent, then climb back to a number a reader has stored. That reader would skip an
// object that did move, so the version has to keep rising across reparenting.
TEST(TransformVersionTest, ReparentedObjectNeverComesBackToAVersionSeenBefore) {
    engine::Engine e;
    // A busy old parent and a fresh new one: the new chain's sum starts lower than the old.
    auto& busy = e.createObject("Busy");
    // Each x differs from the one before, so every pass is a real change and not a repeat that
    // leaves the version alone.
    for (int i = 1; i <= 20; ++i) busy.transform().setLocalPosition({float(i), 0, 0});
    auto& fresh = e.createObject("Fresh");
    auto& o = e.createObject("O", &busy.transform());
    std::uint64_t seen = o.transform().worldVersion();

    for (bool keepWorld : {false, true}) {
        SCOPED_TRACE(keepWorld ? "keeping the world pose" : "keeping the local pose");
        o.transform().setParent(&fresh.transform(), keepWorld);
        // Starting from the version seen under the old parent makes the first pass check the
        // reparenting itself; each later pass checks one move of the new parent.
        std::uint64_t last = seen;
        for (int i = 0; i < 40; ++i) {
            std::uint64_t now = o.transform().worldVersion();
            EXPECT_GT(now, last) << "after " << i << " moves of the new parent";
            last = now;
            // Forty moves outnumber the twenty of Busy, so a sum that started lower would meet the
            // stored version within the loop. In the second round Fresh starts at y = 40 and goes
            // to 1, so that first move is a real change too.
            fresh.transform().setLocalPosition({0, float(i + 1), 0});
        }
        seen = o.transform().worldVersion();
        o.transform().setParent(&busy.transform(), keepWorld);
        // Going back to the busy parent must also give a higher number, not the one the object had
        // there earlier.
        EXPECT_GT(o.transform().worldVersion(), seen);
        seen = o.transform().worldVersion();
    }
}

}  // namespace
