/*
 * Checks the game's motion routines: where the animated values are part of the way, that they end
 * exactly on target, and when the end action runs. A table describes each kind of motion by how to
 * build it, read it back and predict it, so one test body can serve them all; further tests cover
 * stopping, lists, destroyed items and parents. Routines are started on host_ and write their
 * values in the end-of-frame step, from the game clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../routine/routine_fixture.h"
#include "game/routines/utils.h"

using engine::Quat;
using engine::Vec3;
using game::Utils;
using routine_test::RoutineTest;

namespace {

// What one motion routine animates, where it starts and where it goes.
struct MotionKind {
    const char* name;
    // The last two arguments are the action to run at the end, which may be empty, and whether the
    // motion is smoothed.
    std::function<Utils::Routine(engine::Transform&, float duration, Utils::Action, bool smooth)>
        make;
    /// The animated values of `t`, as a flat list (position and/or rotation or scale).
    std::function<std::vector<float>(const engine::Transform&)> read;
    /// The expected values at position fraction f and rotation fraction r.
    std::function<std::vector<float>(float f, float r)> expected;
    /// The exact values of the target.
    std::vector<float> target;
};

// These constants must stay above kKinds: objects in one source file are initialised in the order
// of their definitions, and the table copies their values.
const Vec3 kTarget{10, -4, 2};
const Quat kTargetRotation = Quat::euler(0, 90, 0);
const Vec3 kTargetScale{3, 3, 3};

std::vector<float> flat(Vec3 v) {
    return {v.x, v.y, v.z};
}
std::vector<float> flat(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
// The first list is taken by value and extended, so position comes before rotation in the result:
// 3 + 4 = 7 values.
std::vector<float> join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The fraction is not clamped. From 0 to 10, a fraction of 0.25 gives 2.5.
Vec3 mix(Vec3 a, Vec3 b, float f) {
    return a + (b - a) * f;
}

// Every kind starts from the transform's defaults: position 0, identity rotation, scale 1.
const MotionKind kKinds[] = {
    {"MoveItem",
     [](engine::Transform& t, float d, Utils::Action a, bool s) {
         return Utils::MoveItem(t, kTarget, d, std::move(a), s);
     },
     [](const engine::Transform& t) { return flat(t.position()); },
     [](float f, float) { return flat(mix({}, kTarget, f)); }, flat(kTarget)},
    {"MoveItems",
     [](engine::Transform& t, float d, Utils::Action a, bool s) {
         // A list of one item has to behave just like MoveItem, so the expected values are the
         // same.
         return Utils::MoveItems({&t}, {kTarget}, d, std::move(a), s);
     },
     [](const engine::Transform& t) { return flat(t.position()); },
     [](float f, float) { return flat(mix({}, kTarget, f)); }, flat(kTarget)},
    {"MoveAndRotateItem",
     [](engine::Transform& t, float d, Utils::Action a, bool s) {
         return Utils::MoveAndRotateItem(t, kTarget, kTargetRotation, d, std::move(a), s);
     },
     [](const engine::Transform& t) { return join(flat(t.position()), flat(t.rotation())); },
     [](float f, float r) {
         // Position and rotation take separate fractions. nlerp does not turn at an even rate: a
         // quarter of the way to 90 degrees is about 21.6 degrees, not 22.5, so the expectation
         // must use nlerp too.
         return join(flat(mix({}, kTarget, f)), flat(engine::nlerp({}, kTargetRotation, r)));
     },
     join(flat(kTarget), flat(kTargetRotation))},
    {"RotateItem",
     [](engine::Transform& t, float d, Utils::Action a, bool s) {
         return Utils::RotateItem(t, kTargetRotation, d, std::move(a), s);
     },
     [](const engine::Transform& t) { return flat(t.rotation()); },
     [](float, float r) { return flat(engine::nlerp({}, kTargetRotation, r)); },
     flat(kTargetRotation)},
    {"ScaleItem",
     [](engine::Transform& t, float d, Utils::Action a, bool s) {
         // Scale starts from one, not zero, so a quarter of the way to 3 is 1.5.
         return Utils::ScaleItem(t, kTargetScale, d, std::move(a), s);
     },
     [](const engine::Transform& t) { return flat(t.localScale()); },
     [](float f, float) { return flat(mix(Vec3::one(), kTargetScale, f)); }, flat(kTargetScale)},
};

// The size check is an ASSERT because the loop indexes both lists. It leaves only this helper, and
// the calling test goes on.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected,
                const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " [" << i << "]";
    }
}

// Adds an item to animate and a counter for end actions. tr_ belongs to item_, so it is no longer
// valid once a test destroys the item.
class MotionTest : public RoutineTest {
  protected:
    engine::GameObject& item_ = engine_.createObject("Item");
    engine::Transform& tr_ = item_.transform();
    int ends_ = 0;
    Utils::Action countEnd() {
        return [this] { ++ends_; };
    }
};

// No frame is run here: the first step inside startRoutine sets the target, calls the action and
// finishes. NaN counts as not positive. The values are compared exactly, since the target is to be
// written as it is and not calculated.
TEST_F(MotionTest, NoPositiveDurationSnapsAndEndsInsideTheStartCall) {
    for (const MotionKind& kind : kKinds) {
        for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
            engine::GameObject& item = engine_.createObject("Item");
            int ends = 0;
            auto handle =
                engine::startRoutine(host_, kind.make(
                                                item.transform(), d, [&] { ++ends; }, false));
            std::string what = std::string(kind.name) + " duration " + std::to_string(d);
            EXPECT_EQ(kind.read(item.transform()), kind.target) << what;
            EXPECT_EQ(ends, 1) << what;
            EXPECT_TRUE(handle.empty()) << what;
        }
    }
}

// All kinds run side by side, linear and smoothed, each on its own item, so a single run of 15
// frames checks the lot. The pointers to the kinds stay valid because the table is static.
TEST_F(MotionTest, QuarterOfTheTimeCoversAQuarterOrWithSmoothingHalfTheWay) {
    struct Running {
        const MotionKind* kind;
        bool smooth;
        engine::Transform* t;
    };
    std::vector<Running> all;
    for (const MotionKind& kind : kKinds) {
        for (bool smooth : {false, true}) {
            engine::Transform& t = engine_.createObject("Item").transform();
            // Passes an empty action, which the routines must accept.
            engine::startRoutine(host_, kind.make(t, 1.0f, {}, smooth));
            all.push_back({&kind, smooth, &t});
        }
    }
    engine_.stepFrames(15);  // the end-of-frame step at game time 0.25
    for (const Running& r : all) {
        // Only the smoothed fraction at a quarter of the time is fixed here: half the way.
        const float f = r.smooth ? 0.5f : 0.25f;
        expectNear(r.kind->read(*r.t), r.kind->expected(f, f),
                   std::string(r.kind->name) + (r.smooth ? " smooth" : " linear"));
    }
}

// After the long frame the clock is at about 3.08 s, roughly 4.4 times the duration, so an
// unlimited fraction would shoot far past the target. The five frames that follow show that the
// action does not run twice.
TEST_F(MotionTest, EveryKindEndsExactlyOnTargetOnceTheDurationIsOver) {
    for (const MotionKind& kind : kKinds) {
        engine::Transform& t = engine_.createObject("Item").transform();
        int ends = 0;
        engine::startRoutine(host_, kind.make(
                                        t, 0.7f, [&] { ++ends; }, false));
        // Five frames bring the clock to about 0.08 s, so the motion is under way but not over
        // when the long frame comes.
        engine_.stepFrames(5);
        engine_.frame(3.0);  // a frame that arrives long after the end
        EXPECT_EQ(kind.read(t), kind.target) << kind.name;
        engine_.stepFrames(5);
        EXPECT_EQ(ends, 1) << kind.name;
    }
}

// The start is taken at the game time of frame 0, so the end-of-frame step has an elapsed time of
// 0 and writes the start position over whatever moved the item in between.
TEST_F(MotionTest, StartedMidFrameWritesTheStartAgainAtTheEndOfThatFrame) {
    struct Mover : engine::Behaviour {
        engine::Transform* target = nullptr;
        // Runs after update in the same frame, so it pushes the item after the motion has read its
        // start. Clearing the target limits the push to one frame.
        void lateUpdate() override {
            if (target) target->setPosition({5, 5, 5});
            target = nullptr;
        }
    };
    auto& mover = engine_.createObject("Mover").addComponent<Mover>();
    duringNextUpdate([&] {
        engine::startRoutine(host_, Utils::MoveItem(tr_, kTarget, 1.0f));
        mover.target = &tr_;  // pushed away after the start, in the same frame
    });
    engine_.stepFrames(1);
    EXPECT_EQ(tr_.position(), Vec3{}) << "elapsed 0 at the end of the start frame";
    engine_.stepFrames(1);
    // One frame of 1/60 s in a one-second motion to x = 10 gives 10/60, about 0.167.
    EXPECT_NEAR(tr_.position().x, 10.0f / 60, 1e-4f) << "moves from the next frame on";
}

// Half the time takes the scale from 1 to 2 on its way to 3. Another 60 frames would have finished
// the motion, so an unchanged value and no end action show that it really stopped.
TEST_F(MotionTest, StoppedRoutineKeepsTheLastValueAndNeverEnds) {
    engine::startRoutine(host_, Utils::ScaleItem(tr_, kTargetScale, 1.0f, countEnd()), "Grow");
    engine_.stepFrames(30);
    engine::stopRoutine(host_, "Grow");
    const Vec3 last = tr_.localScale();
    EXPECT_NEAR(last.x, 2.0f, 1e-4f);
    engine_.stepFrames(60);
    EXPECT_EQ(tr_.localScale(), last);
    EXPECT_EQ(ends_, 0);
}

// The x of 2.5 is a quarter of 10. Ending this way neither jumps to the target nor calls the end
// action.
TEST_F(MotionTest, DisabledBehaviourStopsTheMotionWithoutTheSnap) {
    engine::startRoutine(host_, Utils::MoveItem(tr_, kTarget, 1.0f, countEnd()));
    engine_.stepFrames(15);
    host_.setEnabled(false);
    engine_.stepFrames(60);
    EXPECT_NEAR(tr_.position().x, 2.5f, 1e-4f);
    EXPECT_EQ(ends_, 0);
}

TEST_F(MotionTest, MoveItemsMovesEveryItemWithOneFractionAndSnapsInOrder) {
    auto& a = engine_.createObject("A").transform();
    auto& b = engine_.createObject("B").transform();
    // Item b starts with the y of its target, so only z changes: 0 to 8, and 4 at half time.
    b.setPosition({0, 10, 0});
    std::vector<Vec3> targets{{4, 0, 0}, {0, 10, 8}, {99, 99, 99}};  // the extra one is ignored
    engine::startRoutine(host_, Utils::MoveItems({&a, &b}, targets, 1.0f, [&] {
                             // Both positions are checked inside the action, because all items
                             // must be on target before it runs. The count is needed as well:
                             // without the call these checks would pass unseen.
                             ++ends_;
                             EXPECT_EQ(a.position(), (Vec3{4, 0, 0}));
                             EXPECT_EQ(b.position(), (Vec3{0, 10, 8}));
                         }));
    engine_.stepFrames(30);
    EXPECT_NEAR(a.position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.position().z, 4.0f, 1e-4f);
    engine_.stepFrames(30);
    EXPECT_EQ(ends_, 1);
}

// 0.5 s is 30 frames. With nothing to move, the routine still keeps time and acts as a delay.
TEST_F(MotionTest, MoveItemsWithEmptyListsOnlyEndsAfterTheDuration) {
    engine::startRoutine(host_, Utils::MoveItems({}, {}, 0.5f, countEnd()));
    engine_.stepFrames(29);
    EXPECT_EQ(ends_, 0);
    engine_.stepFrames(1);
    EXPECT_EQ(ends_, 1);
}

// Building the routine does not fail; the lists are compared in the first step, inside
// startRoutine, so the error is logged and the handle comes back empty. Too many targets are
// accepted, as the test with the extra one shows.
TEST_F(MotionTest, MoveItemsWithTooFewTargetsFailsAtItsFirstStep) {
    auto& b = engine_.createObject("B").transform();
    auto handle =
        engine::startRoutine(host_, Utils::MoveItems({&tr_, &b}, {kTarget}, 1.0f, countEnd()));
    EXPECT_TRUE(handle.empty());
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_NE(log_.errors[0].find("MoveItems: 2 items but only 1 targets"), std::string::npos)
        << log_.errors[0];
    EXPECT_EQ(ends_, 0);
}

// The routine must find out at its next step that the item is gone instead of writing to it. Two
// frames run after the destruction but only one error is logged, since the error ends the routine.
TEST_F(MotionTest, DestroyedItemEndsTheRoutineWithAMissingObjectError) {
    engine::startRoutine(host_, Utils::MoveItem(tr_, kTarget, 1.0f, countEnd()), "Slide");
    engine_.stepFrames(2);
    engine_.destroy(item_);
    engine_.stepFrames(2);
    EXPECT_EQ(ends_, 0);
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_EQ(log_.errors[0],
              "routine 'Slide' of Host on 'Host': MoveItem: item 0 is missing or has been "
              "destroyed");
    EXPECT_EQ(scheduler_.runningCount(), 0u);
}

// The target is a world position: under a parent at x = 100 with scale 2 the child's local
// position ends at (-45, -2, 1). Converting between the two can round, so the end is compared with
// a tolerance.
TEST_F(MotionTest, WorldTargetsUnderAParentAndTheGameClockDrivesThem) {
    auto& parent = engine_.createObject("Parent");
    parent.transform().setPosition({100, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = engine_.createObject("Child", &parent.transform());
    engine_.clock().setTimeScale(0);
    engine::startRoutine(host_, Utils::MoveItem(child.transform(), kTarget, 0.5f, countEnd()));
    engine_.stepFrames(60);
    EXPECT_EQ(child.transform().position(), (Vec3{100, 0, 0})) << "a stopped game clock holds it";
    engine_.clock().setTimeScale(1);
    // 30 frames make up the 0.5 s, and one more is allowed. The 60 frames at time scale 0 must not
    // count towards the duration.
    engine_.stepFrames(31);
    const Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, kTarget.x, 1e-4f);
    EXPECT_NEAR(p.y, kTarget.y, 1e-4f);
    EXPECT_NEAR(p.z, kTarget.z, 1e-4f);
    EXPECT_EQ(ends_, 1);
}

// Steps the routines by hand without a scheduler. Building one must not touch the transform, so it
// is compared with a fresh object before the first step.
TEST_F(MotionTest, RoutinesHaveTheCommonShape) {
    for (const MotionKind& kind : kKinds) {
        engine::Transform& t = engine_.createObject("Item").transform();
        auto r = kind.make(t, 0, {}, false);
        EXPECT_THROW(r->reset(), engine::NotSupportedError) << kind.name;
        EXPECT_NO_THROW(r->dispose());
        EXPECT_EQ(kind.read(t), kind.read(engine_.createObject("Fresh").transform()))
            << kind.name << ": nothing happens before the first step";
        EXPECT_FALSE(r->step());
        // Moves the item off after the finish, so that a late step that wrote the target position
        // again would show.
        t.setPosition({-1, -1, -1});
        EXPECT_FALSE(r->step()) << kind.name;
        EXPECT_EQ(t.position(), (Vec3{-1, -1, -1})) << kind.name << ": a late step does nothing";
    }
}

}  // namespace
