/*
 * Steps an engine's clock and draws from seeded generators to pin down time scaling, range bounds
 * and repeatability.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"

namespace {

TEST(ClockTest, GameClockFollowsTimeScaleUnscaledDoesNot) {
    engine::Engine e;
    e.stepFrames(60);
    EXPECT_NEAR(e.clock().time(), 1.0, 1e-5);
    // One second has passed on both clocks by now. The next 60 frames add 0.5 to the game clock
    // and a full 1.0 to the unscaled one, hence 1.5 and 2.0 below.
    e.clock().setTimeScale(0.5f);
    e.stepFrames(60);
    EXPECT_NEAR(e.clock().time(), 1.5, 1e-5);
    EXPECT_NEAR(e.clock().unscaledTime(), 2.0, 1e-5);
    EXPECT_NEAR(e.clock().deltaTime(), 1.0 / 120, 1e-6);
    EXPECT_EQ(e.clock().frameCount(), 120);
}

TEST(RandomTest, IntRangeExcludesUpperFloatRangeIncludesBoth) {
    engine::Random r(42);
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ints.insert(v);
    }
    // With 2000 draws over three values, one that never turns up points to a wrong range, not to
    // bad luck.
    EXPECT_EQ(ints.size(), 3u);
    EXPECT_EQ(r.range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(RandomTest, SameSeedSameSequence) {
    engine::Random a(9), b(9), c(10);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int va = a.range(0, 1000000);
        EXPECT_EQ(va, b.range(0, 1000000));
        differs |= va != c.range(0, 1000000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
