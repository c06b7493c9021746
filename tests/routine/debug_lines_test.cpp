/*
 * Checks how long lines stay in the engine's DebugLines list by counting them in Render hooks and
 * between frames.
 */
#include <gtest/gtest.h>

#include "engine/routine/debug_lines.h"

namespace {

TEST(DebugLines, LinesStayForTheirDurationAndAtLeastOneFrame) {
    engine::Engine engine(1);
    engine::DebugLines& lines = engine.system<engine::DebugLines>();
    EXPECT_EQ(&lines, &engine.system<engine::DebugLines>()) << "one sink per engine";
    lines.drawLine({0, 0, 0}, {1, 0, 0});
    lines.drawLine({0, 0, 0}, {0, 1, 0}, {1, 0, 0, 1}, 0.5f);
    ASSERT_EQ(lines.lines().size(), 2u);
    EXPECT_EQ(lines.lines()[0].color, engine::DebugLines::kDefaultColor);
    EXPECT_EQ(lines.lines()[0].duration, engine::DebugLines::kDefaultDuration);

    std::size_t seenByRender = 0;
    // The hook sees the list during Render, before expired lines are removed, so it still counts
    // the line that has no duration.
    engine.addPhaseHook(engine::FramePhase::Render, [&] { seenByRender = lines.lines().size(); });
    engine.stepFrames(1);
    EXPECT_EQ(seenByRender, 2u);
    EXPECT_EQ(lines.lines().size(), 1u) << "a line without duration lasts one frame";
    // With 1/60 s frames, half a second is 30 frames: after 1 + 28 = 29 the line is still there,
    // and the next frame removes it.
    engine.stepFrames(28);
    EXPECT_EQ(lines.lines().size(), 1u);
    engine.stepFrames(1);
    EXPECT_TRUE(lines.lines().empty()) << "gone once half a second has passed";
}

TEST(DebugLines, LineDrawnAtTheEndOfAFrameIsShownInTheNextOne) {
    engine::Engine engine(1);
    engine::DebugLines& lines = engine.system<engine::DebugLines>();
    // EndOfFrame comes after Render, so frame 0 counts 0 lines. The line must survive until frame
    // 1 has rendered it, and is gone in frame 2.
    engine.addPhaseHook(engine::FramePhase::EndOfFrame, [&] {
        if (engine.clock().frameCount() == 0) lines.drawLine({}, {1, 1, 0});
    });
    std::vector<std::size_t> seen;
    engine.addPhaseHook(engine::FramePhase::Render, [&] { seen.push_back(lines.lines().size()); });
    engine.stepFrames(3);
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 0}));
}

}  // namespace
