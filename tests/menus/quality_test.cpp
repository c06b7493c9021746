// Graphics quality levels: chosen by index at once, and what each keeps of a frame.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/render/quality.h"
#include "engine/render/render_frame.h"

namespace menus_test {
namespace {

// Checks the quality settings first as a system of an engine, then as a bare object applied to
// frames. A level is picked by index; applyTo() then writes its scale and sample count into the
// frame and shortens the shadow and particle lists.
TEST(Quality, ThreeLevelsFromLowToHighStartingAtTheMiddle) {
    engine::Engine e(1);
    engine::QualitySettings& q = e.system<engine::QualitySettings>();
    EXPECT_EQ(&q, &e.system<engine::QualitySettings>()) << "made once";
    ASSERT_EQ(q.levelCount(), 3);
    EXPECT_EQ(q.qualityLevel(), 1);
    EXPECT_LT(q.levels()[0].resolutionScale, q.levels()[1].resolutionScale);
    EXPECT_FALSE(q.levels()[0].shadows);
    EXPECT_GT(q.levels()[2].msaaSamples, q.levels()[1].msaaSamples);
    q.setQualityLevel(2);
    EXPECT_EQ(q.qualityLevel(), 2);
    // Valid indexes run from 0 to 2. One step past either end throws, and level 2 must still be
    // chosen afterwards.
    EXPECT_THROW(q.setQualityLevel(3), std::out_of_range);
    EXPECT_THROW(q.setQualityLevel(-1), std::out_of_range);
    EXPECT_EQ(q.qualityLevel(), 2);
}

TEST(Quality, ALevelSetsTheFramesScaleSamplesShadowsAndParticles) {
    engine::QualitySettings q;
    // applyTo() changes the frame in place, so each case needs a new one: the 35 particles left by
    // level 0 could not grow back to 100.
    auto frame = [] {
        engine::RenderFrame f;
        f.shadows.resize(3);
        f.particles.resize(100);
        return f;
    };
    struct Case {
        int level;
        float scale;
        int samples;
        std::size_t shadows;
        std::size_t particles;
    };
    for (Case c : {Case{0, 0.5f, 0, 0, 35}, Case{1, 1, 0, 3, 100}, Case{2, 1, 4, 3, 100}}) {
        q.setQualityLevel(c.level);
        engine::RenderFrame f = frame();
        q.applyTo(f);
        EXPECT_FLOAT_EQ(f.resolutionScale, c.scale) << c.level;
        EXPECT_EQ(f.msaaSamples, c.samples) << c.level;
        EXPECT_EQ(f.shadows.size(), c.shadows) << c.level;
        EXPECT_EQ(f.particles.size(), c.particles) << c.level;
    }
}

}  // namespace
}  // namespace menus_test
