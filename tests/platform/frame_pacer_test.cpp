// The window loop's pacing on made-up times: the clock's 60 Hz without vsync, no waiting after
// a swap that waits for the display, and granted vsync that does not wait found out.

#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/log.h"

namespace {

using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

class FramePacing : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::setStderrEnabled(false); }
    void TearDown() override { engine::Log::setStderrEnabled(true); }
    Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
};

TEST_F(FramePacing, WithoutVsyncPassesKeepToTheDisplayRateWhetherOrNotTheyDraw) {
    FramePacer pacer(60, false);
    EXPECT_FALSE(pacer.vsyncTrusted());
    Clock::time_point now = t0;
    Clock::time_point start = pacer.passEnded(now, true);
    EXPECT_EQ(start, now);
    // Fast passes (1 ms of work) wait for the next tick: 60 passes take one second.
    for (int i = 0; i < 60; ++i) {
        now = start + milliseconds(1);
        Clock::time_point next = pacer.passEnded(now, i % 2 == 0);
        EXPECT_EQ(next - start, pacer.period()) << i;
        start = next;
    }
    EXPECT_NEAR(std::chrono::duration<double>(start - t0).count(), 1.0, 1e-3);
}

TEST_F(FramePacing, ASlowPassStartsTheNextAtOnceWithoutABurstAfterIt) {
    FramePacer pacer(60, false);
    Clock::time_point start = pacer.passEnded(t0, true);
    Clock::time_point late = start + milliseconds(50);  // three periods of work
    EXPECT_EQ(pacer.passEnded(late, true), late);
    // The next fast pass waits a whole period again, not the periods that were missed.
    EXPECT_EQ(pacer.passEnded(late + milliseconds(1), true), late + pacer.period());
}

TEST_F(FramePacing, AVsyncThatWaitsIsTrustedAndOnlyFramesLeftOutWait) {
    FramePacer pacer(60, true);
    Clock::time_point now = t0;
    for (int i = 0; i < FramePacer::kSwapsJudged + 5; ++i) {
        now += microseconds(16667);  // each swap waited for the display
        EXPECT_EQ(pacer.passEnded(now, true), now) << i;
    }
    EXPECT_TRUE(pacer.vsyncTrusted());
    // A pass with nothing drawn does not swap, so the clock paces it.
    Clock::time_point idle = now + milliseconds(2);
    EXPECT_EQ(pacer.passEnded(idle, false), now + pacer.period());
}

TEST_F(FramePacing, AGrantedVsyncWhoseSwapsDoNotWaitIsPacedByTheClock) {
    FramePacer pacer(60, true);
    Clock::time_point now = t0;
    Clock::time_point next{};
    int passes = 0;
    while (pacer.vsyncTrusted() && passes < 100) {
        now += milliseconds(3);  // swaps return at once (a virtual display)
        next = pacer.passEnded(now, true);
        if (pacer.vsyncTrusted()) {
            EXPECT_EQ(next, now) << passes;
        }
        ++passes;
    }
    EXPECT_FALSE(pacer.vsyncTrusted());
    EXPECT_EQ(passes, FramePacer::kFastSwapsAllowed + 2);  // the first swap has nothing to time
    // The pass that finds it out already waits for the clock, and so do the ones after it.
    EXPECT_EQ(next, now - milliseconds(3) + pacer.period());
    EXPECT_EQ(pacer.passEnded(next + milliseconds(3), true), next + pacer.period());
}

TEST_F(FramePacing, ARefreshRateOutOfRangeCountsAsSixtyHertz) {
    for (int hz : {0, -1, 100000}) {
        EXPECT_EQ(FramePacer(hz, false).period(), FramePacer(60, false).period()) << hz;
    }
    EXPECT_LT(FramePacer(120, false).period(), FramePacer(60, false).period());
}

}  // namespace
