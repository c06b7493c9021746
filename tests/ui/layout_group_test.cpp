// Layout groups and size fitters against hand-computed rectangles.
//
// Every case lays out children in a 300 x 400 parent centred on a 1280 x 720 screen (its inner
// area, with padding left 10, right 20, top 30, bottom 40, runs from x 500 to 770 and y 200 to
// 530 on screen).

#include <vector>

#include "ui_test_support.h"

namespace engine::testing {
namespace {

class LayoutGroupTest : public UiTest {
  protected:
    // Made on first use and again after a test sets parent_ to null, which is how a case in a loop
    // gets a parent and group of its own.
    GameObject& parent() {
        if (!parent_) parent_ = &make("Parent", root(), {300, 400});
        return *parent_;
    }
    std::vector<GameObject*> addChildren(const std::vector<Vec2>& sizes) {
        std::vector<GameObject*> out;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            out.push_back(&make("C" + std::to_string(i), parent().transform(), sizes[i]));
        }
        return out;
    }
    GameObject* parent_ = nullptr;
};

struct LinearCase {
    const char* name;
    bool vertical;
    TextAnchor alignment;
    bool control, expand;
    // One rectangle per child in child order, as x, y, width, height with y counted upwards from
    // the bottom of the screen.
    std::vector<ScreenRect> expected;  // screen rects of the children
};

TEST_F(LayoutGroupTest, LinearGroupsStackChildren) {
    // Upper left: the first child's top is at 530, so its y is 530 - 50 = 480 and the next one's
    // 480 - 5 - 60 = 415. Middle centre: the stack is 50 + 60 + 40 + 2 * 5 = 160 high in 330, so
    // it starts 85 lower. Controlled and expanded: the height less the gaps is shared, (330 - 10)
    // / 3. Overflowing row: 390 wide in 270, so centring starts it 60 left of 500, at 440.
    const std::vector<LinearCase> cases = {
        {"vertical upper left",
         true,
         TextAnchor::UpperLeft,
         false,
         false,
         {{500, 480, 100, 50}, {500, 415, 200, 60}, {500, 370, 80, 40}}},
        {"vertical middle centre",
         true,
         TextAnchor::MiddleCenter,
         false,
         false,
         {{585, 395, 100, 50}, {535, 330, 200, 60}, {595, 285, 80, 40}}},
        {"vertical lower right",
         true,
         TextAnchor::LowerRight,
         false,
         false,
         {{670, 310, 100, 50}, {570, 245, 200, 60}, {690, 200, 80, 40}}},
        {"vertical force-expand ignored without control",
         true,
         TextAnchor::UpperLeft,
         false,
         true,
         {{500, 480, 100, 50}, {500, 415, 200, 60}, {500, 370, 80, 40}}},
        {"vertical controlled and expanded",
         true,
         TextAnchor::UpperLeft,
         true,
         true,
         {{500, 530 - 320.0f / 3, 270, 320.0f / 3},
          {500, 530 - 320.0f / 3 * 2 - 5, 270, 320.0f / 3},
          {500, 200, 270, 320.0f / 3}}},
        {"vertical controlled, not expanded: own sizes",
         true,
         TextAnchor::UpperLeft,
         true,
         false,
         {{500, 480, 100, 50}, {500, 415, 200, 60}, {500, 370, 80, 40}}},
        {"horizontal upper left",
         false,
         TextAnchor::UpperLeft,
         false,
         false,
         {{500, 480, 100, 50}, {605, 470, 200, 60}, {810, 490, 80, 40}}},
        {"horizontal middle centre (overflowing)",
         false,
         TextAnchor::MiddleCenter,
         false,
         false,
         {{440, 340, 100, 50}, {545, 335, 200, 60}, {750, 345, 80, 40}}},
        {"horizontal controlled and expanded",
         false,
         TextAnchor::UpperLeft,
         true,
         true,
         {{500, 200, 260.0f / 3, 330},
          {500 + 260.0f / 3 + 5, 200, 260.0f / 3, 330},
          {500 + 2 * (260.0f / 3 + 5), 200, 260.0f / 3, 330}}},
    };
    for (const LinearCase& c : cases) {
        SCOPED_TRACE(c.name);
        parent_ = nullptr;
        auto kids = addChildren({{100, 50}, {200, 60}, {80, 40}});
        // The two groups are different types, so one branch is cast to the shared base to give the
        // conditional a single pointer type.
        LinearLayoutGroup* g =
            c.vertical
                ? static_cast<LinearLayoutGroup*>(&parent().addComponent<VerticalLayoutGroup>())
                : &parent().addComponent<HorizontalLayoutGroup>();
        g->setPadding({10, 20, 30, 40});
        g->setSpacing(5);
        g->setChildAlignment(c.alignment);
        // Both axes get the same flag, so a controlled vertical group also decides the width: 270
        // when expanded, the child's own otherwise.
        g->setControlChildSize(c.control, c.control);
        g->setChildForceExpand(c.expand, c.expand);
        ui().updateLayout();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            SCOPED_TRACE(i);
            expectRect(screenRectOf(*kids[i]), c.expected[i]);
        }
        parent().setActive(false);  // out of the next case's way
    }
}

TEST_F(LayoutGroupTest, InactiveChildrenTakeNoPlace) {
    auto kids = addChildren({{100, 50}, {200, 60}, {80, 40}});
    auto& g = parent().addComponent<VerticalLayoutGroup>();
    g.setPadding({10, 20, 30, 40});
    g.setSpacing(5);
    kids[1]->setActive(false);
    ui().updateLayout();
    // The third child moves up into the second's place: 480 - 5 - 40 = 435, where it would stand
    // at 370 with three active.
    expectRect(screenRectOf(*kids[2]), {500, 435, 80, 40});
}

struct GridCase {
    const char* name;
    TextAnchor alignment;
    GridLayoutGroup::Constraint constraint;
    // Columns or rows, as the constraint says; the flexible cases pass 0.
    int count;
    int children;
    int index;
    ScreenRect expected;
};

TEST_F(LayoutGroupTest, GridPlacesCellsInRows) {
    using C = GridLayoutGroup::Constraint;
    // Steps are 65 across and 58 down. Flexible fits (270 + 5) / 65 = 4 columns. Child 5 of the
    // centred grid is at 507.5 + 65 = 572.5: a part-filled last row keeps the columns of the 255
    // wide block and is not centred by itself. In the three-column block, 3 rows are 166 high, so
    // the top is (330 - 166) / 2 = 82 below 530 and child 4 has y 530 - 82 - 58 - 50 = 340.
    const GridCase cases[] = {
        {"flexible: 4 columns, first",
         TextAnchor::UpperLeft,
         C::Flexible,
         0,
         7,
         0,
         {500, 480, 60, 50}},
        {"flexible: end of first row",
         TextAnchor::UpperLeft,
         C::Flexible,
         0,
         7,
         3,
         {695, 480, 60, 50}},
        {"flexible: second row", TextAnchor::UpperLeft, C::Flexible, 0, 7, 4, {500, 422, 60, 50}},
        {"flexible: last", TextAnchor::UpperLeft, C::Flexible, 0, 7, 6, {630, 422, 60, 50}},
        {"upper centre", TextAnchor::UpperCenter, C::Flexible, 0, 7, 0, {507.5f, 480, 60, 50}},
        {"upper centre second row",
         TextAnchor::UpperCenter,
         C::Flexible,
         0,
         7,
         5,
         {572.5f, 422, 60, 50}},
        {"two fixed columns",
         TextAnchor::UpperLeft,
         C::FixedColumnCount,
         2,
         7,
         5,
         {565, 364, 60, 50}},
        {"three columns, centred block",
         TextAnchor::MiddleCenter,
         C::FixedColumnCount,
         3,
         7,
         4,
         {605, 340, 60, 50}},
        {"two fixed rows give four columns",
         TextAnchor::UpperLeft,
         C::FixedRowCount,
         2,
         7,
         6,
         {630, 422, 60, 50}},
        {"fewer children than columns centre on what is used",
         TextAnchor::UpperCenter,
         C::Flexible,
         0,
         2,
         1,
         {637.5f, 480, 60, 50}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        parent_ = nullptr;
        // The children start at 10 x 10 while 60 x 50 is expected, so the grid has to impose its
        // cell size.
        std::vector<Vec2> sizes(static_cast<std::size_t>(c.children), Vec2{10, 10});
        auto kids = addChildren(sizes);
        auto& g = parent().addComponent<GridLayoutGroup>();
        g.setPadding({10, 20, 30, 40});
        g.setCellSize({60, 50});
        g.setSpacing({5, 8});
        g.setChildAlignment(c.alignment);
        g.setConstraint(c.constraint, c.count);
        ui().updateLayout();
        expectRect(screenRectOf(*kids[static_cast<std::size_t>(c.index)]), c.expected);
        parent().setActive(false);
    }
}

TEST(GridColumns, FlexibleCountsWhatFitsAndNeverLessThanOne) {
    Engine engine;
    auto& g = engine.createObject("G").addComponent<GridLayoutGroup>();
    g.setCellSize({150, 100});
    g.setSpacing({10, 10});
    EXPECT_EQ(g.columnsFor(7, 500), 3);  // 510 / 160
    EXPECT_EQ(g.columnsFor(7, 470), 3);  // exactly three cells and two gaps
    // (469 + 10) / 160 is just under 3, and the part cell is dropped.
    EXPECT_EQ(g.columnsFor(7, 469), 2);
    // 20 / 160 rounds down to 0, which is raised to 1.
    EXPECT_EQ(g.columnsFor(7, 10), 1);
    g.setConstraint(GridLayoutGroup::Constraint::FixedRowCount, 3);
    // With fixed rows the width plays no part: 7 children over 3 rows need 3 columns, rounded up
    // from 2.33.
    EXPECT_EQ(g.columnsFor(7, 10), 3);
    g.setConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 0);
    EXPECT_EQ(g.constraintCount(), 1);
}

TEST_F(LayoutGroupTest, ContentSizeFitterGrowsContentWithItsChildren) {
    // A scroll-list content: anchored to the top of its parent, growing downwards.
    GameObject& content =
        make("Content", parent().transform(), {0, 0}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
    // The anchors span the parent's width with no size added, so the content is 300 wide; with its
    // pivot on the top edge, a change of height moves the bottom.
    auto& g = content.addComponent<VerticalLayoutGroup>();
    g.setPadding({10, 20, 30, 40});
    g.setSpacing(5);
    content.addComponent<ContentSizeFitter>().setVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    for (Vec2 s : {Vec2{100, 50}, Vec2{200, 60}, Vec2{80, 40}}) make("I", content.transform(), s);
    ui().updateLayout();
    // Paddings 30 + 40, children 50 + 60 + 40 and two gaps of 5 make 230.
    EXPECT_EQ(rectTransformOf(content).size(), (Vec2{300, 230}));
    expectRect(screenRectOf(content), {490, 560 - 230, 300, 230});
    // One more child: the content grows in the next pass.
    make("I", content.transform(), {10, 100});
    ui().updateLayout();
    EXPECT_EQ(rectTransformOf(content).size(), (Vec2{300, 335}));
}

TEST_F(LayoutGroupTest, FirstFitterIsFittedInThePassThatMeetsIt) {
    // Passes skip the fitting walk until the engine has a fitter: the first one, made after
    // such passes, in a batch (as a scene's builder makes it, before its awake) or outside one,
    // with its fit set or left unconstrained, still fits in the pass that first sees it.
    struct Case {
        const char* name;
        bool inBatch;
        bool setFit;
        float height;  // what the pass gives the content
    };
    const Case cases[] = {
        {"made in a frame", false, true, 230},
        {"made in a batch, laid out before its awake", true, true, 230},
        {"left unconstrained", false, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine per case, because whether fitters exist is known engine-wide: one left from
        // an earlier case would hide the path of the first fitter.
        Engine engine;
        GameObject& canvasObject = engine.createObject("Canvas");
        canvasObject.addComponent<Canvas>();
        auto& ui = engine.system<EventSystem>();
        // These passes run before there is a fitter, so the flag read below is false and the
        // content made later meets an engine that has been skipping the walk.
        ui.updateLayout();
        engine.stepFrames(1);
        EXPECT_FALSE(ui.hasSizeFitters());
        if (c.inBatch) engine.beginBatch();
        GameObject& content = engine.createObject("Content", &canvasObject.transform());
        RectTransform& rt = rectTransformOf(content);
        rt.setSizeDelta({300, 10});
        auto& g = content.addComponent<VerticalLayoutGroup>();
        g.setPadding({10, 20, 30, 40});
        g.setSpacing(5);
        auto& fitter = content.addComponent<ContentSizeFitter>();
        if (c.setFit) fitter.setVerticalFit(ContentSizeFitter::Fit::PreferredSize);
        for (Vec2 size : {Vec2{100, 50}, Vec2{200, 60}, Vec2{80, 40}}) {
            GameObject& item = engine.createObject("I", &content.transform());
            rectTransformOf(item).setSizeDelta(size);
        }
        ui.updateLayout();
        // The batch closes after the pass, so the layout has met the fitter while the batch was
        // still open.
        if (c.inBatch) engine.endBatch();
        // The fitter's presence counts, not its fit: the unconstrained case expects true as well.
        EXPECT_TRUE(ui.hasSizeFitters());
        EXPECT_FLOAT_EQ(rt.size().y, c.height);
        EXPECT_FLOAT_EQ(rt.size().x, 300);
    }
}

TEST_F(LayoutGroupTest, GridFitterHeightFollowsRows) {
    struct Case {
        int children;
        // For r rows this is 70 of padding + 50 * r + 8 * (r - 1): 5 children need 2 rows, 70 +
        // 100 + 8 = 178. With no children the padding alone remains, with no gap subtracted.
        float height;
    };
    // 300 wide, padding 10/20/30/40: 4 columns of 60 with gaps of 5.
    for (Case c : {Case{0, 70}, Case{1, 120}, Case{4, 120}, Case{5, 178}, Case{9, 236}}) {
        SCOPED_TRACE(c.children);
        GameObject& content = make("Grid", root(), {300, 10});
        auto& g = content.addComponent<GridLayoutGroup>();
        g.setPadding({10, 20, 30, 40});
        g.setCellSize({60, 50});
        g.setSpacing({5, 8});
        content.addComponent<ContentSizeFitter>().setVerticalFit(
            ContentSizeFitter::Fit::PreferredSize);
        for (int i = 0; i < c.children; ++i) make("I", content.transform(), {1, 1});
        ui().updateLayout();
        EXPECT_FLOAT_EQ(rectTransformOf(content).size().y, c.height);
        // The fitter was given a vertical fit alone, so the width, from which the columns are
        // counted, must not move.
        EXPECT_FLOAT_EQ(rectTransformOf(content).size().x, 300);
        content.setActive(false);
    }
}

}  // namespace
}  // namespace engine::testing
