/*
 * Runs the scheduling routines of Utils on a simulated engine and checks in which frame and phase
 * each callback fires. A test starts a routine on the fixture's host, either while the engine is
 * idle or inside an update, then steps frames and compares the recorded labels. Frames last a
 * sixtieth of a second, so 0.5 s is 30 frames and ends in frame 29. The SpliteCards tests share a
 * process-wide count of waiting routines, so each must leave it at zero for the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "../routine/routine_fixture.h"
#include "game/routines/utils.h"

using engine::Wait;
using game::Utils;
using routine_test::RoutineTest;
using routine_test::when;

namespace {

using Strings = std::vector<std::string>;

class SchedulingTest : public RoutineTest {
  protected:
    Strings calls_;
    // Returns a callback that logs its name with the moment it runs, for example "action
    // f0:EndOfFrame". It keeps a pointer to the fixture, so it must not run after the test object
    // is gone.
    Utils::Action record(std::string what) {
        return [this, what] { calls_.push_back(what + " " + when(engine_)); };
    }
};

// The first fraction is handed out inside the start call and the second at the end of that same
// frame, when the clock has not moved, so both are 0. From then on entry i belongs to frame i - 1.
// The value 1 is not passed to the change callback; reaching it shows only as the single end call.
TEST_F(SchedulingTest, DoOverTimeHandsRisingFractionsBelowOneThenEndsOnce) {
    std::vector<float> fractions;
    std::vector<std::string> at;
    float startTime = 0, endTime = 0;
    int ends = 0;
    // Starting inside an update gives a definite start time and lets the start frame be told apart
    // from the frames after it.
    duringNextUpdate([&] {
        startTime = engine_.clock().time();
        engine::startRoutine(host_, Utils::DoOverTime(
                                        1.0f,
                                        [&](float f) {
                                            fractions.push_back(f);
                                            at.push_back(when(engine_));
                                        },
                                        [&] {
                                            ++ends;
                                            endTime = engine_.clock().time();
                                        }));
    });
    engine_.stepFrames(90);
    // Stops the test if too few values arrived, since the first two are indexed next.
    ASSERT_GE(fractions.size(), 3u);
    EXPECT_EQ(fractions[0], 0.0f);
    EXPECT_EQ(fractions[1], 0.0f) << "again at the end of the start frame";
    EXPECT_EQ(at[0], "f0:update");
    EXPECT_EQ(at[1], "f0:EndOfFrame");
    for (std::size_t i = 2; i < fractions.size(); ++i) {
        EXPECT_GT(fractions[i], fractions[i - 1]);
        EXPECT_LT(fractions[i], 1.0f);
        EXPECT_EQ(at[i], "f" + std::to_string(i - 1) + ":EndOfFrame") << "once a frame";
    }
    EXPECT_EQ(ends, 1);
    EXPECT_GE(endTime - startTime, 1.0f);
    // ...and no later: the last change was less than a frame before it.
    EXPECT_GE(fractions.back() + engine::Engine::kFixedDelta, 1.0f - 1e-4f);
}

TEST_F(SchedulingTest, DoOverTimeWithoutAPositiveDurationOnlyEndsInsideTheStartCall) {
    // NaN compares false with everything, so a plain "less than or equal to zero" check would let
    // it through; it must be treated like the zero and negative lengths.
    for (float d : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        int changes = 0, ends = 0;
        // Both functions are called through one pointer type. Default arguments do not apply
        // through a pointer, so the smooth flag is written out below.
        for (auto make : {&Utils::DoOverTime, &Utils::DoOverUnscaledTime}) {
            auto handle = engine::startRoutine(
                host_, make(
                           d, [&](float) { ++changes; }, [&] { ++ends; }, false));
            EXPECT_TRUE(handle.empty());
        }
        EXPECT_EQ(changes, 0) << d;
        // One end call from each of the two functions.
        EXPECT_EQ(ends, 2) << d;
    }
}

TEST_F(SchedulingTest, DoOverTimeFollowsTheGameClockAndTheUnscaledOneDoesNot) {
    // A time scale of zero freezes game time while unscaled time keeps running, which separates
    // the two clocks.
    engine_.clock().setTimeScale(0);
    float scaled = -1, unscaled = -1;
    int scaledEnds = 0, unscaledEnds = 0;
    engine::startRoutine(host_, Utils::DoOverTime(
                                    0.5f, [&](float f) { scaled = f; }, [&] { ++scaledEnds; }));
    engine::startRoutine(host_, Utils::DoOverUnscaledTime(
                                    0.5f, [&](float f) { unscaled = f; }, [&] { ++unscaledEnds; }));
    engine_.stepFrames(15);
    EXPECT_EQ(scaled, 0.0f);
    // Fifteen frames are 0.25 s, half of the 0.5 s duration.
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    engine_.stepFrames(15);
    EXPECT_EQ(scaledEnds, 0);
    EXPECT_EQ(unscaledEnds, 1);
    // The smooth flag hands the same linear fraction.
    float smooth = -1;
    engine::startRoutine(host_, Utils::DoOverUnscaledTime(
                                    1, [&](float f) { smooth = f; }, {}, true));
    engine_.stepFrames(15);
    // Fifteen frames of a one-second run give 0.25. An eased curve such as 3t² - 2t³ would give
    // about 0.16 here.
    EXPECT_NEAR(smooth, 0.25f, 1e-4f);
}

// A condition that already holds runs the action within the start call, before any frame. For the
// second routine, test 1 falls in the start call and tests 2, 3 and 4 in frames 0, 1 and 2, so the
// action is logged in frame 2. The count staying at 4 shows that testing stops once the condition
// has held.
TEST_F(SchedulingTest, DoAfterConditionTestsAtOnceThenOncePerFrame) {
    auto handle =
        engine::startRoutine(host_, Utils::DoAfterCondition(record("now"), [] { return true; }));
    EXPECT_EQ(calls_, Strings{"now idle:0"});
    EXPECT_TRUE(handle.empty()) << "finished inside the start call";

    int tests = 0;
    engine::startRoutine(host_,
                         Utils::DoAfterCondition(record("later"), [&] { return ++tests == 4; }));
    engine_.stepFrames(10);
    EXPECT_EQ(tests, 4);
    EXPECT_EQ(calls_, (Strings{"now idle:0", "later f2:NextFrame"}));
}

struct FramesCase {
    const char* name;
    std::int32_t frameCount;
    const char* actionAt;
};

class DoAfterFramesTiming : public SchedulingTest,
                            public ::testing::WithParamInterface<FramesCase> {};

// Counting begins with the end of the start frame, so 1 means frame 0 and 3 means frame 2. Zero
// and negative counts run the action inside the start call, and the lowest 32-bit value is
// included because negating it or counting down from it would overflow.
TEST_P(DoAfterFramesTiming, ActionRunsAfterThatManyEndsOfFrame) {
    duringNextUpdate([&] {
        engine::startRoutine(host_, Utils::DoAfterFrames(record("action"), GetParam().frameCount));
    });
    engine_.stepFrames(10);
    EXPECT_EQ(calls_, Strings{std::string("action ") + GetParam().actionAt});
}

// The name becomes part of the test's own name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Counts, DoAfterFramesTiming,
    ::testing::Values(FramesCase{"Zero", 0, "f0:update"}, FramesCase{"Negative", -3, "f0:update"},
                      FramesCase{"One", 1, "f0:EndOfFrame"},
                      FramesCase{"Three", 3, "f2:EndOfFrame"},
                      FramesCase{"Lowest", std::numeric_limits<std::int32_t>::min(), "f0:update"}),
    [](const auto& info) { return std::string(info.param.name); });

// The action waits for the end of the current frame, not for the following one. The idle routine
// is logged first because it starts straight away, while the other starts later, during the
// update.
TEST_F(SchedulingTest, DoNextFrameRunsAtTheEndOfTheStartFrame) {
    duringNextUpdate([&] { engine::startRoutine(host_, Utils::DoNextFrame(record("mid"))); });
    engine::startRoutine(host_, Utils::DoNextFrame(record("idle")));
    EXPECT_TRUE(calls_.empty());
    engine_.stepFrames(3);
    EXPECT_EQ(calls_, (Strings{"idle f0:EndOfFrame", "mid f0:EndOfFrame"}));
}

TEST_F(SchedulingTest, DoDelayedWaitsRealTime) {
    // With game time frozen, the delay can end only if it is measured in real time.
    engine_.clock().setTimeScale(0);
    engine::startRoutine(host_, Utils::DoDelayed(0.5f, record("delayed")));
    EXPECT_TRUE(calls_.empty());
    engine_.stepFrames(60);
    EXPECT_EQ(calls_, Strings{"delayed f29:NextFrame"});
}

// The outer routine does nothing but wait on the inner one. Its two log entries are its start and
// the moment it resumes, which is the frame in which the inner wait ends.
TEST_F(SchedulingTest, WaitForSecondsUnscaledLetsAWaitingRoutineGoOnWhenItEnds) {
    engine_.clock().setTimeScale(0);
    auto outer = std::make_unique<routine_test::ScriptRoutine>(
        engine_, steps_, std::vector{Wait::routine(Utils::WaitForSecondsUnscaled(0.5f))});
    engine::startRoutine(host_, std::move(outer));
    engine_.stepFrames(60);
    EXPECT_EQ(steps_, (Strings{"idle:0", "f29:NextFrame"}));

    auto none = Utils::WaitForSecondsUnscaled(0);
    EXPECT_FALSE(none->step()) << "a zero wait ends at its first step";
}

TEST_F(SchedulingTest, SpliteCardsOnceWaitsItsDelayThenActsThenEnds) {
    const std::int32_t before = Utils::waitingForDoActionCount();
    // A leftover place would lengthen the delay as well as upset the count: with one already
    // waiting, 0.5 s would become 1 s.
    ASSERT_EQ(before, 0) << "an earlier test left a SpliteCards routine waiting";
    engine::startRoutine(host_, Utils::SpliteCards(0.5f, record("action"), record("endSplit")));
    // The place is taken within the start call, before any frame runs.
    EXPECT_EQ(Utils::waitingForDoActionCount(), 1);
    engine_.stepFrames(60);
    EXPECT_EQ(calls_, (Strings{"action f29:NextFrame", "endSplit f29:NextFrame"}));
    EXPECT_EQ(Utils::waitingForDoActionCount(), 0);
}

// Each routine waits its delay times its place in the queue: 0.2, 0.4 and 0.6 s, or 12, 24 and 36
// frames, hence frames 11, 23 and 35. The end callback belongs to whichever routine finds nobody
// left waiting, so a and b skip theirs.
TEST_F(SchedulingTest, SpliteCardsStartedTogetherAreStaggeredAndOnlyTheLastEnds) {
    for (const char* name : {"a", "b", "c"}) {
        engine::startRoutine(
            host_, Utils::SpliteCards(0.2f, record(name), record(std::string(name) + " end")));
    }
    engine_.stepFrames(60);
    EXPECT_EQ(calls_, (Strings{"a f11:NextFrame", "b f23:NextFrame", "c f35:NextFrame",
                               "c end f35:NextFrame"}));
    // Optional callbacks may be absent.
    engine::startRoutine(host_, Utils::SpliteCards(0.1f));
    engine_.stepFrames(10);
    EXPECT_EQ(Utils::waitingForDoActionCount(), 0);
}

// The first routine acts in frame 5 and has given up its place by then, so the new one waits a
// single delay of six frames, to frame 11. The count is looked at after the action; it is 1 by
// then, so "first end" is never logged.
TEST_F(SchedulingTest, SpliteCardsActionThatStartsAnotherDefersTheEnd) {
    engine::startRoutine(
        host_, Utils::SpliteCards(
                   0.1f,
                   [&] {
                       calls_.push_back("first");
                       engine::startRoutine(
                           host_, Utils::SpliteCards(0.1f, record("second"), record("second end")));
                   },
                   record("first end")));
    engine_.stepFrames(30);
    EXPECT_EQ(calls_, (Strings{"first", "second f11:NextFrame", "second end f11:NextFrame"}));
}

// The counter is process-wide and never reset, so the leak is watched in a child process.
TEST_F(SchedulingTest, StoppedSpliteCardsNeverGivesBackItsPlace) {
    // The stopped routine keeps its place, so the next is second in line and waits 2 * 0.25 s,
    // until frame 29. The count then falls to 1, not 0, so "end" is not called. The child reports
    // its verdict through the exit code, and the parent's count stays untouched.
    EXPECT_EXIT(
        {
            engine::startRoutine(host_, Utils::SpliteCards(0.25f, {}, record("never")), "Split");
            engine::stopRoutine(host_, "Split");
            engine::startRoutine(host_, Utils::SpliteCards(0.25f, record("late"), record("end")));
            engine_.stepFrames(60);
            const bool ok =
                Utils::waitingForDoActionCount() == 1 && calls_ == Strings{"late f29:NextFrame"};
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SchedulingTest, StoppingARoutineCallsNothingFurther) {
    int calls = 0;
    auto count = [&] { ++calls; };
    engine::startRoutine(host_, Utils::DoDelayed(0.1f, count));
    engine::startRoutine(host_, Utils::DoNextFrame(count));
    engine::startRoutine(host_, Utils::DoAfterFrames(count, 2));
    engine::startRoutine(host_, Utils::DoAfterCondition(count, [] { return false; }));
    engine::startRoutine(host_, Utils::DoOverTime(
                                    1, [&](float) { ++calls; }, count));
    EXPECT_EQ(calls, 1) << "DoOverTime's first change";
    // Deactivating the object that carries the host stops its routines. The 120 frames that follow
    // are 2 s, longer than any delay started above.
    host_.gameObject().setActive(false);
    engine_.stepFrames(120);
    EXPECT_EQ(calls, 1);
}

// Missing callbacks are refused when the routine is made, before it is started, so the mistake
// surfaces at the caller. DoOverTime and SpliteCards treat theirs as optional.
TEST_F(SchedulingTest, RequiredCallbacksMustBeGiven) {
    EXPECT_THROW(Utils::DoDelayed(1, {}), std::invalid_argument);
    EXPECT_THROW(Utils::DoAfterCondition({}, [] { return true; }), std::invalid_argument);
    EXPECT_THROW(Utils::DoAfterCondition([] {}, {}), std::invalid_argument);
    EXPECT_THROW(Utils::DoNextFrame({}), std::invalid_argument);
    EXPECT_THROW(Utils::DoAfterFrames({}, 1), std::invalid_argument);
    EXPECT_NO_THROW(Utils::DoOverTime(1, {}, {}));
    EXPECT_NO_THROW(Utils::SpliteCards(1));
}

// Steps each routine by hand, without the engine's waits between steps. Lengths are zero because
// the clock stands still here, and a routine that watches it could otherwise loop forever.
TEST_F(SchedulingTest, SchedulingRoutinesHaveTheCommonShape) {
    int calls = 0;
    auto count = [&] { ++calls; };
    std::vector<Utils::Routine> routines;
    routines.push_back(Utils::DoDelayed(0, count));
    routines.push_back(Utils::DoOverTime(0, {}, count));
    routines.push_back(Utils::DoOverUnscaledTime(0, {}, count));
    routines.push_back(Utils::WaitForSecondsUnscaled(0));
    routines.push_back(Utils::DoAfterCondition(count, [] { return true; }));
    routines.push_back(Utils::DoNextFrame(count));
    routines.push_back(Utils::DoAfterFrames(count, 0));
    routines.push_back(Utils::SpliteCards(0, count));
    EXPECT_EQ(calls, 0) << "nothing runs before the first step";
    for (auto& r : routines) {
        EXPECT_THROW(r->reset(), engine::NotSupportedError);
        // Disposing of a routine that has not begun does not end it: the loop below still runs it
        // and its callback is counted.
        EXPECT_NO_THROW(r->dispose());
        while (r->step()) {
        }
        // A finished routine may be stepped again; it goes on answering false and calls nothing
        // more.
        EXPECT_FALSE(r->step());
    }
    // Eight routines give seven calls, since WaitForSecondsUnscaled has no callback.
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(Utils::waitingForDoActionCount(), 0);
}

}  // namespace
