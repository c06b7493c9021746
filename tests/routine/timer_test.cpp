/*
 * Checks when named timers fire, how they are cancelled and what happens to them when their
 * behaviour is disabled or destroyed or their callback throws. Timers are started through the free
 * functions on host_, the engine is moved on by fixed or hand-picked frame lengths, and recorder()
 * notes the game time and phase of a call. Timers fire in the Timers phase, after update and
 * before Render, once the game clock has reached their due time.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/routine/timer_system.h"
#include "routine_fixture.h"

using routine_test::Host;
using routine_test::LogCapture;
using routine_test::when;

namespace {

using Strings = std::vector<std::string>;

// Members are built in order: the log capture first, so that it covers the engine's whole life,
// then the engine, then the references taken from it.
class TimerTest : public ::testing::Test {
  protected:
    LogCapture log_;
    engine::Engine engine_{1};
    engine::TimerSystem& timers_ = engine_.system<engine::TimerSystem>();
    Host& host_ = engine_.createObject("GameController").addComponent<Host>();
    std::vector<float> ticks_;  ///< game clock at each call
    Strings at_;                ///< frame and phase of each call

    // The callback holds this, so it is good only while the fixture lives.
    std::function<void()> recorder() {
        return [this] {
            ticks_.push_back(engine_.clock().time());
            at_.push_back(when(engine_));
        };
    }
};

// Started in the update of frame 0 at 1/60 s, so the second call is due at 61/60 s, in frame 60.
// The 181 frames hold calls in frames 0, 60, 120 and 180.
TEST_F(TimerTest, RepeatingTimerFiresAtOnceThenEverySecondOfGameTime) {
    host_.once = [this] { engine::invokeRepeating(host_, "Updatescore", recorder(), 0, 1); };
    engine_.stepFrames(1);
    EXPECT_EQ(at_, Strings{"f0:Timers"}) << "no delay: the first call comes in the same frame";
    engine_.stepFrames(60 * 3);
    ASSERT_EQ(ticks_.size(), 4u);
    const float start = ticks_[0];
    for (std::size_t i = 0; i < ticks_.size(); ++i) {
        EXPECT_NEAR(ticks_[i] - start, float(i), 1e-4f) << "tick " << i;
    }
    EXPECT_EQ(at_[1], "f60:Timers");
    EXPECT_TRUE(engine::isInvoking(host_, "Updatescore"));
}

// "Late" is added in the Render phase of frame 0, when the Timers phase has already passed, so it
// waits for frame 1. The period of 10 s keeps second calls out of the two frames.
TEST_F(TimerTest, StartedBetweenFramesOrAfterTheTimersPhaseFiresInTheNextFramesPhase) {
    engine::invokeRepeating(host_, "Idle", recorder(), 0, 10);
    engine_.addPhaseHook(engine::FramePhase::Render, [this] {
        if (engine_.clock().frameCount() == 0) {
            engine::invokeRepeating(host_, "Late", recorder(), 0, 10);
        }
    });
    engine_.stepFrames(2);
    EXPECT_EQ(at_, (Strings{"f0:Timers", "f1:Timers"}));
}

// At half scale a frame adds 1/120 s, so due time 1 is reached in frame 119 and due time 2 would
// be in frame 239, beyond the 200 frames.
TEST_F(TimerTest, TimerRunsOnTheGameClock) {
    engine_.clock().setTimeScale(0.5f);
    engine::invokeRepeating(host_, "Updatescore", recorder(), 0, 1);
    engine_.stepFrames(200);
    ASSERT_EQ(ticks_.size(), 2u);
    EXPECT_EQ(at_, (Strings{"f0:Timers", "f119:Timers"}));
    engine_.clock().setTimeScale(0);
    engine_.stepFrames(600);
    EXPECT_EQ(ticks_.size(), 2u) << "a stopped game clock holds the timer";
}

// Started between frames at time 0, the calls fall due at 0, 1, 2 and 3 s, in frames 0, 59, 119
// and 179. The cancel after 61 frames leaves the score at 2, while "Blink" gets all four.
TEST_F(TimerTest, CancelInvokeStopsOnlyThatName) {
    int score = 0, other = 0;
    engine::invokeRepeating(
        host_, "Updatescore", [&] { ++score; }, 0, 1);
    engine::invokeRepeating(
        host_, "Blink", [&] { ++other; }, 0, 1);
    engine_.stepFrames(61);
    engine::cancelInvoke(host_, "Updatescore");
    EXPECT_FALSE(engine::isInvoking(host_, "Updatescore"));
    EXPECT_TRUE(engine::isInvoking(host_, "Blink"));
    engine_.stepFrames(120);
    EXPECT_EQ(score, 2);
    EXPECT_EQ(other, 4);
    engine::cancelInvoke(host_);
    EXPECT_FALSE(timers_.isInvoking(host_));
}

TEST_F(TimerTest, RestartAfterCancelFiresAtOnceAgain) {
    int score = 0;
    engine::invokeRepeating(
        host_, "Updatescore", [&] { ++score; }, 0, 1);
    engine_.stepFrames(30);
    engine::cancelInvoke(host_, "Updatescore");
    engine_.stepFrames(100);
    engine::invokeRepeating(
        host_, "Updatescore", [&] { ++score; }, 0, 1);
    engine_.stepFrames(1);
    EXPECT_EQ(score, 2);
}

// The clock reads about 3.52 s after the long frame, 3.92 s after the next and 4.02 s after the
// last. Due times keep to the original grid and do not restart from the late frame.
TEST_F(TimerTest, LongFrameCatchesUpEveryMissedPeriod) {
    engine::invokeRepeating(host_, "Updatescore", recorder(), 0, 1);
    engine_.stepFrames(1);
    engine_.frame(3.5);
    EXPECT_EQ(ticks_.size(), 4u) << "the frame covered due times 1, 2 and 3";
    engine_.frame(0.4);
    EXPECT_EQ(ticks_.size(), 4u) << "due time 4 not reached yet";
    engine_.frame(0.1);
    EXPECT_EQ(ticks_.size(), 5u);
}

// 0.5 s is 30 frames, and the thirtieth is f29. After its call the timer is gone without a cancel.
TEST_F(TimerTest, OneShotInvokeFiresOnceAfterItsDelay) {
    engine::invoke(host_, "Explode", recorder(), 0.5f);
    EXPECT_TRUE(engine::isInvoking(host_, "Explode"));
    engine_.stepFrames(120);
    EXPECT_EQ(at_, Strings{"f29:Timers"});
    EXPECT_FALSE(engine::isInvoking(host_, "Explode"));
}

// Differs from routines, which end when their behaviour is disabled. Destroying the object between
// frames removes its timers at once, before another frame runs.
TEST_F(TimerTest, DisabledBehaviourKeepsItsTimersAndADestroyedOneLosesThem) {
    int score = 0;
    engine::invokeRepeating(
        host_, "Updatescore", [&] { ++score; }, 0, 1);
    host_.setEnabled(false);
    host_.gameObject().setActive(false);
    engine_.stepFrames(61);
    EXPECT_EQ(score, 2);
    engine_.destroy(host_.gameObject());
    EXPECT_EQ(timers_.count(), 0u);
    engine_.stepFrames(120);
    EXPECT_EQ(score, 2);
}

// The callback cancels the timer it is being called from, so the catch-up must check after each
// call whether the timer still exists.
TEST_F(TimerTest, CallbackMayCancelItselfOrStartAnother) {
    int first = 0, second = 0;
    engine::invokeRepeating(
        host_, "First",
        [&] {
            ++first;
            engine::cancelInvoke(host_, "First");
            engine::invokeRepeating(
                host_, "Second", [&] { ++second; }, 0, 1);
        },
        0, 1);
    engine_.frame(5.0);  // would catch up five times had it not cancelled itself
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "a timer started during the phase waits for the next frame";
    engine_.stepFrames(1);
    EXPECT_EQ(second, 1);
}

// The two calls in 61 frames each leave their own error line; an exception neither cancels the
// timer nor holds back its next due time.
TEST_F(TimerTest, ThrowingCallIsLoggedAndTheTimerGoesOn) {
    int calls = 0;
    engine::invokeRepeating(
        host_, "Updatescore",
        [&] {
            ++calls;
            throw std::runtime_error("label missing");
        },
        0, 1);
    engine_.stepFrames(61);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(log_.errors.size(), 2u);
    EXPECT_EQ(log_.errors[0], "timer 'Updatescore' of Host on 'GameController': label missing");
}

// A period of zero or less would never move the due time forward. NaN is listed because it
// compares false with everything, so a test for period <= 0 alone would let it through.
TEST_F(TimerTest, PeriodMustBePositive) {
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_THROW(engine::invokeRepeating(
                         host_, "Spin", [] {}, 0, period),
                     std::invalid_argument)
            << period;
    }
    EXPECT_EQ(timers_.count(), 0u);
}

}  // namespace
