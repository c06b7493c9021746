/*
 * Checks when a routine's steps run, what ends a routine early and how routines wait on one
 * another. A test hands a ScriptRoutine, which is a list of waits, to startRoutine, moves the
 * engine on by whole 1/60 s frames and compares the when() strings left in the log with the
 * expected ones. The first entry comes from the start call itself, so a script of n waits that
 * runs to its end leaves n + 1 entries. Frames count from 0, which makes f59 the sixtieth frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "routine_fixture.h"

using engine::Wait;
using routine_test::Host;
using routine_test::RoutineTest;
using routine_test::ScriptRoutine;

namespace {

using Strings = std::vector<std::string>;

// One wait gives two steps: step 0 logs and returns true inside the start call, step 1 logs and
// returns false in the NextFrame phase of frame 0, which takes the routine off the scheduler.
TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    auto handle = engine::startRoutine(host_, script({Wait::nextFrame()}), "R");
    EXPECT_EQ(steps_, Strings{"idle:0"});
    EXPECT_TRUE(handle.running());
    EXPECT_TRUE(scheduler_.isRunning(host_, "R"));
    engine_.stepFrames(1);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(steps_, (Strings{"idle:0", "f0:NextFrame"}));
    EXPECT_FALSE(handle.running()) << "the handle reads empty once the routine has finished";
    EXPECT_EQ(scheduler_.runningCount(), 0u);
}

// An empty script logs once and returns false, because its index already equals the number of
// waits. The routine is over before startRoutine returns, so the handle has nothing to refer to.
TEST_F(RoutineTest, RoutineThatFinishesInItsFirstStepGivesAnEmptyHandle) {
    auto handle = engine::startRoutine(host_, script({}));
    EXPECT_EQ(steps_, Strings{"idle:0"});
    EXPECT_TRUE(handle.empty());
    EXPECT_FALSE(handle);
}

// One row of the timing table: a single wait, the moment it is asked for, and the when() string
// expected once it is over.
struct WaitCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool startInUpdate;  ///< started in the host's update of frame 0, else before any frame
    Wait wait;
    float timeScale;
    const char* secondStep;  ///< "" when it must not resume within 300 frames
};

class WaitTiming : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTiming, SecondStepRunsWhenTheWaitIsOver) {
    const WaitCase& c = GetParam();
    engine_.clock().setTimeScale(c.timeScale);
    // The braces copy the wait out of the const parameter, so Wait has to stay copyable. Dropping
    // the returned handle does not stop the routine.
    auto start = [&] { engine::startRoutine(host_, script({c.wait})); };
    if (c.startInUpdate) {
        duringNextUpdate(start);
    } else {
        start();
    }
    // Ends as soon as the second step is logged. The limit of 300 frames is 5 s of real time, well
    // past the latest resume in the table, frame 119.
    for (int i = 0; i < 300 && steps_.size() < 2; ++i) engine_.stepFrames(1);
    ASSERT_GE(steps_.size(), 1u);
    EXPECT_EQ(steps_[0], c.startInUpdate ? "f0:update" : "idle:0");
    if (*c.secondStep == '\0') {
        EXPECT_EQ(steps_.size(), 1u) << "resumed at " << steps_.back();
    } else {
        ASSERT_EQ(steps_.size(), 2u);
        EXPECT_EQ(steps_[1], c.secondStep);
    }
}

// The clock moves before a frame's phases run, so frame n started from idle sees (n + 1)/60 s. One
// second from idle is thus reached in frame 59; asked for in the update of frame 0, at 1/60 s, it
// is due at 61/60 s, in frame 60. At half time scale a frame adds 1/120 s of game time, which
// gives frame 119, while real time ignores the scale: 0.25 s is 15 frames, so f14. The NextFrame
// phase comes before update, hence f1 for a wait asked for in mid-frame.
INSTANTIATE_TEST_SUITE_P(
    EveryWaitKind, WaitTiming,
    ::testing::Values(
        WaitCase{"NextFrameFromIdle", false, Wait::nextFrame(), 1, "f0:NextFrame"},
        WaitCase{"NextFrameMidFrame", true, Wait::nextFrame(), 1, "f1:NextFrame"},
        WaitCase{"EndOfFrameFromIdle", false, Wait::endOfFrame(), 1, "f0:EndOfFrame"},
        WaitCase{"EndOfFrameMidFrameIsTheSameFrame", true, Wait::endOfFrame(), 1, "f0:EndOfFrame"},
        WaitCase{"SecondsFromIdle", false, Wait::seconds(1), 1, "f59:NextFrame"},
        WaitCase{"SecondsMidFrame", true, Wait::seconds(1), 1, "f60:NextFrame"},
        WaitCase{"ZeroSecondsIsOneFrame", true, Wait::seconds(0), 1, "f1:NextFrame"},
        WaitCase{"SecondsAtHalfTimeScale", false, Wait::seconds(1), 0.5f, "f119:NextFrame"},
        WaitCase{"SecondsAtTimeScaleZeroNeverEnd", false, Wait::seconds(1), 0, ""},
        WaitCase{"RealtimeSeconds", false, Wait::realtimeSeconds(0.25f), 1, "f14:NextFrame"},
        WaitCase{"RealtimeAtHalfTimeScale", false, Wait::realtimeSeconds(1), 0.5f, "f59:NextFrame"},
        WaitCase{"RealtimeAtTimeScaleZero", false, Wait::realtimeSeconds(1), 0, "f59:NextFrame"}),
    [](const auto& info) { return std::string(info.param.name); });

// A wait asked for while its own phase is running must go to the next frame's phase; resumed in
// the same pass, the second wait would end in frame 0 as well. The last two waits show that
// NextFrame and EndOfFrame can both be reached within one frame, f2.
TEST_F(RoutineTest, EndOfFrameAskedDuringEndOfFrameResumesAtTheEndOfTheNextFrame) {
    engine::startRoutine(host_, script({Wait::endOfFrame(), Wait::endOfFrame(), Wait::nextFrame(),
                                        Wait::endOfFrame()}));
    engine_.stepFrames(4);
    EXPECT_EQ(steps_, (Strings{"idle:0", "f0:EndOfFrame", "f1:EndOfFrame", "f2:NextFrame",
                               "f2:EndOfFrame"}));
}

// The outer script starts an inner one at f0:NextFrame and another at f0:EndOfFrame. The first
// still catches the end of frame 0, the second asks during that phase and gets f1:EndOfFrame, so
// the shared inner log holds two entries for f0:EndOfFrame.
TEST_F(RoutineTest, RoutinesStartedByRoutinesFollowThePhaseTheyStartIn) {
    Strings inner;
    auto outer = script({Wait::nextFrame(), Wait::endOfFrame()});
    outer->onStep = [&](int i) {
        // Started in NextFrame (asks for the end of the frame) and in EndOfFrame (asks again).
        if (i == 1 || i == 2) {
            engine::startRoutine(host_, std::make_unique<ScriptRoutine>(
                                            engine_, inner, std::vector{Wait::endOfFrame()}));
        }
    };
    engine::startRoutine(host_, std::move(outer));
    engine_.stepFrames(3);
    EXPECT_EQ(steps_, (Strings{"idle:0", "f0:NextFrame", "f0:EndOfFrame"}));
    EXPECT_EQ(inner, (Strings{"f0:NextFrame", "f0:EndOfFrame", "f0:EndOfFrame", "f1:EndOfFrame"}));
}

// Three steps are expected: one in the start call and one in each of the two frames before the
// stop. Stopping also empties the caller's handle.
TEST_F(RoutineTest, StopByHandleEndsTheRoutineWithoutAnotherStep) {
    auto handle = engine::startRoutine(host_, script(std::vector(10, Wait::nextFrame())));
    engine_.stepFrames(2);
    engine::stopRoutine(host_, handle);
    EXPECT_TRUE(handle.empty());
    engine_.stepFrames(5);
    EXPECT_EQ(steps_.size(), 3u);
    EXPECT_EQ(scheduler_.runningCount(), 0u);
}

// Names need not be unique: both "PlayerMove" routines of host_ go in one call, while the one with
// the same name on the other behaviour stays.
TEST_F(RoutineTest, StopByNameStopsOnlyThatNameOnThatBehaviour) {
    Host& other = engine_.createObject("Other").addComponent<routine_test::Host>();
    auto forever = [&] { return script(std::vector(100, Wait::nextFrame())); };
    auto a1 = engine::startRoutine(host_, forever(), "PlayerMove");
    auto a2 = engine::startRoutine(host_, forever(), "PlayerMove");
    auto b = engine::startRoutine(host_, forever(), "Other");
    auto c = engine::startRoutine(other, forever(), "PlayerMove");
    engine::stopRoutine(host_, "PlayerMove");
    EXPECT_FALSE(a1.running());
    EXPECT_FALSE(a2.running());
    EXPECT_TRUE(b.running());
    EXPECT_TRUE(c.running());
    EXPECT_FALSE(scheduler_.isRunning(host_, "PlayerMove"));
    engine::stopAllRoutines(host_);
    EXPECT_FALSE(b.running());
    EXPECT_TRUE(c.running());
    EXPECT_EQ(scheduler_.runningCount(host_), 0u);
    EXPECT_EQ(scheduler_.runningCount(other), 1u);
}

TEST_F(RoutineTest, StartingAStoppedNameAgainRunsTheNewRoutine) {
    engine::startRoutine(host_, script(std::vector(100, Wait::nextFrame())), "PlayerMove");
    engine_.stepFrames(1);
    engine::stopRoutine(host_, "PlayerMove");
    // Started between frames after one completed frame, hence "idle:1". Both scripts write to
    // steps_, so a second f1:NextFrame entry would show that the stopped one was still running.
    auto again =
        engine::startRoutine(host_, script(std::vector(100, Wait::nextFrame())), "PlayerMove");
    engine_.stepFrames(2);
    EXPECT_TRUE(again.running());
    EXPECT_EQ(steps_,
              (Strings{"idle:0", "f0:NextFrame", "idle:1", "f1:NextFrame", "f2:NextFrame"}));
}

// One way for a behaviour to stop being active, run between frames on a behaviour that has two
// routines waiting.
struct LifecycleCase {
    const char* name;
    std::function<void(engine::Engine&, routine_test::Host&)> act;
    std::size_t stepsAfter = 0;  ///< steps still taken before the change lands
};

class StopsWithItsBehaviour : public RoutineTest,
                              public ::testing::WithParamInterface<LifecycleCase> {};

// The owner sits on a child object so that a case can switch off the parent alone. One routine
// waits on NextFrame and the other on EndOfFrame, so that both kinds of wait are seen to be
// dropped.
TEST_P(StopsWithItsBehaviour, RoutinesEndAndDoNotComeBack) {
    auto& parent = engine_.createObject("Parent");
    auto& child = engine_.createObject("Child", &parent.transform());
    auto& owner = child.addComponent<routine_test::Host>();
    Strings log;
    auto handle = engine::startRoutine(
        owner, std::make_unique<ScriptRoutine>(engine_, log, std::vector(100, Wait::nextFrame())));
    auto eof = engine::startRoutine(
        owner, std::make_unique<ScriptRoutine>(engine_, log, std::vector(100, Wait::endOfFrame())));
    engine_.stepFrames(1);
    // Four entries by now: each routine logged its start and one step in frame 0.
    const std::size_t before = log.size();
    // Some cases destroy the owner, so the reference must not be used after this call; the handles
    // may still be asked.
    GetParam().act(engine_, owner);
    engine_.stepFrames(3);
    EXPECT_FALSE(handle.running());
    EXPECT_FALSE(eof.running());
    EXPECT_EQ(log.size(), before + GetParam().stepsAfter);
    EXPECT_EQ(scheduler_.runningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, StopsWithItsBehaviour,
    ::testing::Values(
        LifecycleCase{"Disabled", [](auto&, auto& b) { b.setEnabled(false); }},
        LifecycleCase{"DisabledAndEnabledAgain",
                      [](auto&, auto& b) {
                          // No frame runs between the two calls, so a check of the enabled flag
                          // made only during frames would miss the change. The routines have to
                          // end in the disabling call itself.
                          b.setEnabled(false);
                          b.setEnabled(true);
                      }},
        LifecycleCase{"ObjectDeactivated", [](auto&, auto& b) { b.gameObject().setActive(false); }},
        LifecycleCase{
            "ParentDeactivated",
            [](auto&, auto& b) { b.transform().parent()->gameObject().setActive(false); }},
        LifecycleCase{"BehaviourDestroyed", [](auto& e, auto& b) { e.destroy(b); }},
        LifecycleCase{"ObjectDestroyed", [](auto& e, auto& b) { e.destroy(b.gameObject()); }},
        // Destruction asked in an update lands at the end of that frame, so both routines still
        // take that frame's steps.
        LifecycleCase{"DestroyedDuringAFrame",
                      [](auto& e, auto& b) {
                          // The type of e is a template parameter of the generic lambda, so the
                          // keyword template is needed before addComponent. The killer has an
                          // object of its own and is not destroyed with the owner.
                          auto& killer =
                              e.createObject("Killer").template addComponent<routine_test::Host>();
                          // Runs in the update of frame 1, after act has returned. The captures
                          // refer to the engine and the owner themselves, which are still alive
                          // then.
                          killer.once = [&e, &b] { e.destroy(b.gameObject()); };
                      },
                      2}),
    [](const auto& info) { return std::string(info.param.name); });

// Refusal comes before the first step, which is why steps_ stays empty, and it is reported by a
// log line and an empty handle rather than an exception.
TEST_F(RoutineTest, StartOnAnInactiveBehaviourIsRefusedWithALogLine) {
    host_.setEnabled(false);
    auto handle = engine::startRoutine(host_, script({Wait::nextFrame()}), "Late");
    EXPECT_TRUE(handle.empty());
    EXPECT_TRUE(steps_.empty());
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_NE(log_.errors[0].find("'Late'"), std::string::npos) << log_.errors[0];
    EXPECT_NE(log_.errors[0].find("not active"), std::string::npos) << log_.errors[0];
    // A null routine throws instead, even though the behaviour is disabled as well.
    EXPECT_THROW(engine::startRoutine(host_, std::unique_ptr<engine::Routine>{}),
                 std::invalid_argument);
}

// The script logs a step before it calls onStep, so the throwing step counts: idle:0, f0 and f1
// make three. The good routine takes its start step and five more, six in all.
TEST_F(RoutineTest, AThrowingStepIsLoggedAndEndsOnlyThatRoutine) {
    auto bad = script(std::vector(10, Wait::nextFrame()));
    bad->onStep = [](int i) {
        if (i == 2) throw std::runtime_error("enemy list empty");
    };
    auto badHandle = engine::startRoutine(host_, std::move(bad), "Faulty");
    Strings good;
    auto goodHandle = engine::startRoutine(
        host_, std::make_unique<ScriptRoutine>(engine_, good, std::vector(10, Wait::nextFrame())));
    engine_.stepFrames(5);
    EXPECT_EQ(steps_.size(), 3u);
    EXPECT_FALSE(badHandle.running());
    EXPECT_TRUE(goodHandle.running());
    EXPECT_EQ(good.size(), 6u);
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_EQ(log_.errors[0], "routine 'Faulty' of Host on 'Host': enemy list empty");
}

// After onStep the script still returns true with a new wait, so the scheduler has to notice that
// the routine was stopped during its own step and must not queue it again. The disabling half
// comes last because host_ stays disabled and would refuse later starts.
TEST_F(RoutineTest, AStepMayStopItsOwnRoutineOrDisableItsBehaviour) {
    auto self = script(std::vector(10, Wait::nextFrame()));
    self->onStep = [this](int i) {
        if (i == 1) engine::stopRoutine(host_, "Self");
    };
    engine::startRoutine(host_, std::move(self), "Self");
    engine_.stepFrames(3);
    EXPECT_EQ(steps_.size(), 2u);

    Strings log;
    auto disabling =
        std::make_unique<ScriptRoutine>(engine_, log, std::vector(10, Wait::nextFrame()));
    disabling->onStep = [this](int i) {
        if (i == 1) host_.setEnabled(false);
    };
    engine::startRoutine(host_, std::move(disabling));
    engine_.stepFrames(3);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(scheduler_.runningCount(), 0u);
}

// Steps the routine by hand, without the scheduler. The third call finds the index past the last
// wait and returns before logging, so only two entries appear.
TEST_F(RoutineTest, ResetIsRefusedAndDisposeDoesNothing) {
    auto r = script({Wait::nextFrame()});
    EXPECT_THROW(r->reset(), engine::NotSupportedError);
    EXPECT_NO_THROW(r->dispose());
    EXPECT_TRUE(r->step());
    EXPECT_FALSE(r->step());
    EXPECT_FALSE(r->step()) << "a step after finishing returns false";
    EXPECT_EQ(steps_.size(), 2u);
}

// While the nested routine runs, the outer one stays listed under its own name. The nested one
// finishes at f0:EndOfFrame, the outer goes on in that same phase, and its own wait then leads to
// f1:NextFrame.
TEST_F(RoutineTest, NestedRoutineRunsFirstAndTheOuterResumesInTheSameStep) {
    Strings inner;
    auto outer = script({Wait::routine(std::make_unique<ScriptRoutine>(
                             engine_, inner, std::vector{Wait::nextFrame(), Wait::endOfFrame()})),
                         Wait::nextFrame()});
    auto handle = engine::startRoutine(host_, std::move(outer), "Outer");
    EXPECT_EQ(inner, Strings{"idle:0"}) << "the nested routine's first step runs at once too";
    EXPECT_TRUE(scheduler_.isRunning(host_, "Outer"));
    engine_.stepFrames(2);
    EXPECT_EQ(inner, (Strings{"idle:0", "f0:NextFrame", "f0:EndOfFrame"}));
    EXPECT_EQ(steps_, (Strings{"idle:0", "f0:EndOfFrame", "f1:NextFrame"}));
    EXPECT_FALSE(handle.running());
}

// The outer logs, the nested one logs and finishes, and the outer logs again and finishes, all
// before startRoutine returns; hence two "idle:0" entries and an empty handle.
TEST_F(RoutineTest, NestedRoutineThatEndsAtOnceLetsTheOuterGoOnInsideTheStartCall) {
    Strings inner;
    auto outer = script(
        {Wait::routine(std::make_unique<ScriptRoutine>(engine_, inner, std::vector<Wait>{}))});
    auto handle = engine::startRoutine(host_, std::move(outer));
    EXPECT_EQ(inner, Strings{"idle:0"});
    EXPECT_EQ(steps_, (Strings{"idle:0", "idle:0"}));
    EXPECT_TRUE(handle.empty());
}

// The nested routine has its start step and the one in frame 0, then nothing; the outer never gets
// past its first wait.
TEST_F(RoutineTest, StoppingTheOuterRoutineStopsTheNestedOne) {
    Strings inner;
    auto outer = script({Wait::routine(
        std::make_unique<ScriptRoutine>(engine_, inner, std::vector(10, Wait::nextFrame())))});
    engine::startRoutine(host_, std::move(outer), "Outer");
    engine_.stepFrames(1);
    engine::stopRoutine(host_, "Outer");
    engine_.stepFrames(3);
    EXPECT_EQ(inner.size(), 2u);
    EXPECT_EQ(steps_.size(), 1u);
    EXPECT_EQ(scheduler_.runningCount(), 0u);
}

// This passes a handle to Wait::routine, not an owned routine, so the awaited one belongs to
// another behaviour and runs by itself.
TEST_F(RoutineTest, WaitingOnAnotherRoutinesHandle) {
    Host& other = engine_.createObject("Other").addComponent<routine_test::Host>();
    Strings awaitedLog;
    auto awaited = engine::startRoutine(
        other,
        std::make_unique<ScriptRoutine>(engine_, awaitedLog, std::vector(2, Wait::nextFrame())));
    engine::startRoutine(host_, script({Wait::routine(awaited), Wait::routine(awaited)}));
    engine_.stepFrames(3);
    // Resumed in the step in which the awaited one finished; a finished one is a one-frame wait.
    EXPECT_EQ(awaitedLog, (Strings{"idle:0", "f0:NextFrame", "f1:NextFrame"}));
    EXPECT_EQ(steps_, (Strings{"idle:0", "f1:NextFrame", "f2:NextFrame"}));
}

// Unlike a finish, a stop does not resume the waiter on the spot: the behaviour is disabled after
// two frames, and the waiter logs f2:NextFrame, not "idle:2".
TEST_F(RoutineTest, AWaiterGoesOnAtTheNextFrameWhenItsRoutineIsStopped) {
    Host& other = engine_.createObject("Other").addComponent<routine_test::Host>();
    Strings awaitedLog;
    auto awaited = engine::startRoutine(
        other,
        std::make_unique<ScriptRoutine>(engine_, awaitedLog, std::vector(50, Wait::nextFrame())));
    engine::startRoutine(host_, script({Wait::routine(awaited)}));
    engine_.stepFrames(2);
    other.setEnabled(false);
    engine_.stepFrames(1);
    EXPECT_EQ(steps_, (Strings{"idle:0", "f2:NextFrame"}));
}

}  // namespace
