/*
 * Builds the UI demo scene in a bare engine, checks that its named controls exist, then steps two
 * frames so that there is a draw list to count. The last checks operate the dropdown and the
 * button through helper functions that take the object itself.
 */
#include "game/scenes/ui_demo_scene.h"

#include <gtest/gtest.h>

#include <variant>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_automation.h"

namespace {

TEST(UiDemoScene, BuildsEveryControlAndDraws) {
    engine::Engine engine;
    engine::Log::setStderrEnabled(false);
    game::buildUiDemoScene(engine);
    for (const char* name : {"DemoButton", "DemoSlider", "DemoDropdown", "DemoScroll",
                             "DemoVectorImage", "DemoTitle"}) {
        EXPECT_NE(engine.find(name), nullptr) << name;
    }
    engine.stepFrames(2);
    const engine::ui::DrawList& list = engine.system<engine::EventSystem>().drawList();
    std::size_t quads = 0, runs = 0, bitmaps = 0;
    for (const auto& c : list.commands) {
        // A command that is not a Quad counts as a run, so a further kind of command would end up
        // there too.
        if (auto* q = std::get_if<engine::ui::Quad>(&c)) {
            ++quads;
            if (q->bitmap) ++bitmaps;
        } else {
            ++runs;
        }
    }
    EXPECT_GT(quads, 20u);
    EXPECT_GT(runs, 5u);
    EXPECT_EQ(bitmaps, 16u);  // the star and the row of icons
    EXPECT_EQ(engine::chooseDropdownOption(*engine.find("DemoDropdown"), 1), 1);
    EXPECT_TRUE(engine::clickButton(*engine.find("DemoButton")));
    engine::Log::setStderrEnabled(true);
}

}  // namespace
