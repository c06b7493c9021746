// Scroll lists laid out once when created: the content's size for each direction, the grid's
// whole columns, scroll bars removed with Never.

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/menus/scroll_view_config.h"

namespace menus_test {
namespace {

using engine::Vec2;
using game::ScrollbarVisibilityEnum;
using game::ScrollDirectionEnum;

// Stands in for a concrete list: the test chooses the item count and the class counts how often
// the base class asks for the rows. It creates no row objects, so a content size checked below can
// come only from the base class's arithmetic.
class CountedList : public game::ScrollViewConfig {
  public:
    // Assigned after addComponent has returned, so the layout must not read it while the component
    // is being added.
    int count = 0;
    int initListCalls = 0;

  protected:
    // A count of 0 is still returned as a value, so the "no items" cases test an empty list, not
    // absent data.
    std::optional<game::EssentialDataForInitScrollView> getEssential() override {
        return game::EssentialDataForInitScrollView{count};
    }
    void initList() override { ++initListCalls; }
};

// One row of the table: the inputs of a layout and the content size it must give. The rows fill
// the members by position, so a member added or moved here shifts the values of every row.
struct Case {
    const char* name;
    ScrollDirectionEnum direction;
    ScrollbarVisibilityEnum bars;
    Vec2 view;
    Vec2 item;
    float spacing;
    int count;
    bool wrap;
    // The one row that sets it leaves 500 - 40 = 460 for the columns. Three need 470, so two fit,
    // and 7 items take 4 rows: 4 x 110 + 40 = 480.
    engine::RectOffset padding;
    // Along the scrolling axis this is count x (item + spacing), as in 3 x (100 + 10) = 330 or 4 x
    // (120 + 5) = 500. Across it, a plain list takes the item's size and a wrapped one the view's:
    // 300 against 600 in the vertical rows.
    Vec2 content;
};

class ScrollList : public ::testing::TestWithParam<Case> {};

// Builds the smallest hierarchy a list needs, runs one frame and compares the result with the row.
// The expected grid sizes follow (width + spacing) / (cell + spacing) rounded down, with one
// column at least: 410 / 160 gives 2, 480 / 160 gives 3, and 70 / 160 gives 0, raised to 1.
TEST_P(ScrollList, SizesItsContentOnce) {
    const Case& c = GetParam();
    engine::Engine e(1);
    e.system<engine::EventSystem>().setScreenSize({1280, 720});
    // The list's references and settings are assigned after the component is added, so the whole
    // set-up stays in one batch that closes before the first frame.
    e.beginBatch();
    engine::GameObject& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& view = e.createObject("View", &canvas.transform());
    // The wrapped and grid rows derive their content from this size, so it has to be set before
    // the list lays itself out.
    engine::rectTransformOf(view).setSizeDelta(c.view);
    auto& scroll = view.addComponent<engine::ScrollRect>();
    engine::GameObject& content = e.createObject("Content", &view.transform());
    // The template's own size is what the list takes as its item size. It hangs under the canvas,
    // so it is not one of the content's children.
    engine::GameObject& item = e.createObject("Item", &canvas.transform());
    engine::rectTransformOf(item).setSizeDelta(c.item);
    engine::GameObject& vbar = e.createObject("VBar", &view.transform());
    engine::GameObject& hbar = e.createObject("HBar", &view.transform());
    // The Never rows destroy both bars, after which the plain references above must not be used.
    // These handles read as null instead, which is what the checks rely on.
    engine::Ref<engine::GameObject> vbarRef(vbar), hbarRef(hbar);
    auto& list = view.addComponent<CountedList>();
    list.count = c.count;
    list._Content = content;
    list._prefabsTemp = item;
    list._scrollBarVerticly = vbar;
    list._scrollBarHorizontally = hbar;
    list.scrollDirectionEnum = c.direction;
    list.scrollbarVisibilityEnum = c.bars;
    list.spacing = c.spacing;
    list.padding = c.padding;
    list.isWrapp = c.wrap;
    e.endBatch();
    e.stepFrames(1);

    Vec2 size = engine::rectTransformOf(content).sizeDelta();
    EXPECT_FLOAT_EQ(size.x, c.content.x) << c.name;
    EXPECT_FLOAT_EQ(size.y, c.content.y) << c.name;
    EXPECT_EQ(list.initListCalls, 1);
    // Checked in both directions: Never removes both bars, while IfNeeded keeps both, even the one
    // for the axis that does not scroll.
    bool never = c.bars == ScrollbarVisibilityEnum::Never;
    EXPECT_EQ(vbarRef.get() == nullptr, never) << c.name;
    EXPECT_EQ(hbarRef.get() == nullptr, never) << c.name;
    // A grid scrolls vertically, so only the horizontal direction turns the vertical axis off.
    EXPECT_EQ(scroll.horizontal(), c.direction == ScrollDirectionEnum::Horizontaly) << c.name;
    EXPECT_EQ(scroll.vertical(), c.direction != ScrollDirectionEnum::Horizontaly) << c.name;
    // The test adds no layout group itself, so finding one on the content shows that the list
    // created it. The ASSERT stops the test before a null pointer is used.
    if (c.direction == ScrollDirectionEnum::Grid) {
        auto* grid = content.getComponent<engine::GridLayoutGroup>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->childAlignment(), engine::TextAnchor::UpperCenter);
        EXPECT_EQ(grid->cellSize(), c.item);
    }
}

// Rows that differ in one input are meant to be read together: the grids 400, 470, 500 and 560
// wide sit on either side of a column boundary, and the "no items" rows show that the scrolling
// axis shrinks to 0 with no stray gap.
INSTANTIATE_TEST_SUITE_P(
    Lists, ScrollList,
    ::testing::Values(
        // Every item, the last one included, is followed by one gap.
        Case{"vertical",
             ScrollDirectionEnum::Verticaly,
             ScrollbarVisibilityEnum::IfNeeded,
             {600, 400},
             {300, 100},
             10,
             3,
             false,
             {},
             {300, 330}},
        Case{"vertical wrapped",
             ScrollDirectionEnum::Verticaly,
             ScrollbarVisibilityEnum::IfNeeded,
             {600, 400},
             {300, 100},
             10,
             3,
             true,
             {},
             {600, 330}},
        Case{"horizontal",
             ScrollDirectionEnum::Horizontaly,
             ScrollbarVisibilityEnum::IfNeeded,
             {600, 400},
             {120, 80},
             5,
             4,
             false,
             {},
             {500, 80}},
        Case{"horizontal wrapped",
             ScrollDirectionEnum::Horizontaly,
             ScrollbarVisibilityEnum::IfNeeded,
             {600, 400},
             {120, 80},
             5,
             4,
             true,
             {},
             {500, 400}},
        // 500 wide holds 3 columns of 150 + 10: 7 items in 3 rows.
        Case{"grid",
             ScrollDirectionEnum::Grid,
             ScrollbarVisibilityEnum::IfNeeded,
             {500, 300},
             {150, 100},
             10,
             7,
             false,
             {},
             {500, 330}},
        // 400 holds 2 whole columns (2.5 on the old division), not 3.
        Case{"grid of two columns",
             ScrollDirectionEnum::Grid,
             ScrollbarVisibilityEnum::IfNeeded,
             {400, 300},
             {150, 100},
             10,
             5,
             false,
             {},
             {400, 330}},
        // 560 holds 3 whole columns, so the seventh item is on a third row that is counted.
        Case{"grid, no fourth column",
             ScrollDirectionEnum::Grid,
             ScrollbarVisibilityEnum::IfNeeded,
             {560, 300},
             {150, 100},
             10,
             7,
             false,
             {},
             {560, 330}},
        // Exactly 3 cells and 2 gaps (3 x 150 + 2 x 10 = 470): 3 columns, no gap after the last.
        Case{"grid of exactly three cells and two gaps",
             ScrollDirectionEnum::Grid,
             ScrollbarVisibilityEnum::IfNeeded,
             {470, 300},
             {150, 100},
             10,
             7,
             false,
             {},
             {470, 330}},
        // Padding narrows the columns and adds to the height.
        Case{"grid with padding",
             ScrollDirectionEnum::Grid,
             ScrollbarVisibilityEnum::IfNeeded,
             {500, 300},
             {150, 100},
             10,
             7,
             false,
             {20, 20, 15, 25},
             {500, 4 * 110 + 40}},
        // Narrower than one cell: still one column.
        Case{"grid narrower than a cell",
             ScrollDirectionEnum::Grid,
             ScrollbarVisibilityEnum::IfNeeded,
             {60, 300},
             {150, 100},
             10,
             2,
             false,
             {},
             {60, 220}},
        Case{"vertical, no items",
             ScrollDirectionEnum::Verticaly,
             ScrollbarVisibilityEnum::IfNeeded,
             {600, 400},
             {300, 100},
             10,
             0,
             false,
             {},
             {300, 0}},
        Case{"horizontal, no items",
             ScrollDirectionEnum::Horizontaly,
             ScrollbarVisibilityEnum::IfNeeded,
             {600, 400},
             {120, 80},
             5,
             0,
             false,
             {},
             {0, 80}},
        Case{"grid, no items",
             ScrollDirectionEnum::Grid,
             ScrollbarVisibilityEnum::IfNeeded,
             {500, 300},
             {150, 100},
             10,
             0,
             false,
             {},
             {500, 0}},
        Case{"vertical without bars",
             ScrollDirectionEnum::Verticaly,
             ScrollbarVisibilityEnum::Never,
             {600, 400},
             {300, 100},
             10,
             3,
             false,
             {},
             {300, 330}},
        Case{"grid without bars",
             ScrollDirectionEnum::Grid,
             ScrollbarVisibilityEnum::Never,
             {500, 300},
             {150, 100},
             10,
             7,
             false,
             {},
             {500, 330}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name and needs
        // each one to be unique. "grid, no items" becomes "grid__no_items", so two names that
        // differ only in punctuation would collide.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast matters because std::isalnum is undefined for a negative char.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace menus_test
