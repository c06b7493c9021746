// Canvas scaling, anchors, pivots and the localPosition convention of UI rectangles.

#include <cmath>

#include "ui_test_support.h"

namespace engine::testing {
namespace {

TEST(CanvasScale, BlendsWidthAndHeightRatiosLogarithmically) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // The scale is (width / 1280)^(1 - match) * (height / 720)^match. For 2400 x 1080 the ratios
    // are 1.875 and 1.5: match 0 takes the first, 1 the second, and 0.5 the square root of their
    // product, about 1.68.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{2560, 1440}, 0.5f, 2.0f},
        {{1920, 1080}, 0.5f, 1.5f},
        {{2400, 1080}, 0.5f, std::sqrt(1.875f * 1.5f)},
        {{2400, 1080}, 0.0f, 1.875f},
        {{2400, 1080}, 1.0f, 1.5f},
        {{1280, 1440}, 0.5f, std::sqrt(2.0f)},
        {{0, 720}, 0.5f, 1.0f},  // a screen not yet known does not divide by zero
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(canvasScaleFor(c.screen, {1280, 720}, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, CanvasSitsAtScreenCentreWithItsScale) {
    ui().setScreenSize({2560, 1440});
    // The canvas takes its scale and size from the screen when it is laid out, so the checks need
    // this call after the new screen size.
    canvas_->updateLayout();
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 2.0f);
    EXPECT_EQ(canvas_->size(), (Vec2{1280, 720}));
    // The canvas's position is in screen pixels while its size is in canvas units: 2560 / 2 = 1280
    // wide, centred at x 1280.
    EXPECT_EQ(root().position(), (Vec3{1280, 720, 0}));
    EXPECT_EQ(root().localScale(), (Vec3{2, 2, 1}));
    expectRect(screenRectOf(canvasObject_), {0, 0, 2560, 1440});
}

// A 400 x 200 parent at the canvas centre (screen 640, 360); each child set by anchors, pivot,
// size and anchoredPosition.
TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectangle) {
    struct Case {
        const char* name;
        // sizeDelta is added to the span between the anchors, which is zero when they coincide and
        // 400 x 200 when stretched, so -20 leaves 380 x 180. anchored runs from the anchor point
        // to the pivot.
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        // Measured from the parent's pivot, here its centre. Top-right inset: the corner is at
        // (200, 100), less 10 gives (190, 90); on screen the pivot is at (830, 450) and the
        // rectangle's lower-left corner at (730, 400).
        Vec3 localPosition;
        ScreenRect screen;
    };
    const Case cases[] = {
        {"centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 50},
         {10, 20},
         {10, 20, 0},
         {600, 355, 100, 50}},
        {"bottom-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {0, 0},
         {-200, -100, 0},
         {440, 260, 100, 50}},
        {"top-right inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -10},
         {190, 90, 0},
         {730, 400, 100, 50}},
        {"stretched with margin",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-20, -20},
         {0, 0},
         {0, 0, 0},
         {450, 270, 380, 180}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 40}, {0, -5}, {0, 95, 0}, {440, 415, 400, 40}},
    };
    GameObject& parent = make("Parent", root(), {400, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = make(c.name, parent.transform(), c.sizeDelta, c.anchored, c.anchorMin,
                             c.anchorMax, c.pivot);
        // The position and screen rectangle have to be right before a pass has run; the cached
        // rectangle is compared after updateLayout and must agree with them.
        EXPECT_EQ(o.transform().localPosition(), c.localPosition);
        EXPECT_EQ(rectTransformOf(o).anchoredPosition(), c.anchored);
        expectRect(screenRectOf(o), c.screen);
        ui().updateLayout();
        expectRect(rectTransformOf(o).cachedScreenRect(), c.screen);
    }
}

TEST_F(RectTransformTest, LocalPositionIsThePivotRelativeToTheParentsPivot) {
    // With its bottom-left pivot placed on the canvas centre, the parent spans x 640 to 1040 and y
    // 360 to 560 on screen.
    GameObject& parent = make("Parent", root(), {400, 200}, {}, {.5f, .5f}, {.5f, .5f}, {0, 0});
    GameObject& child = make("Child", parent.transform(), {100, 100});
    // The parent's pivot is its bottom-left corner; the child's anchor point is the parent's
    // centre, 200 right and 100 up from that pivot.
    EXPECT_EQ(child.transform().localPosition(), (Vec3{200, 100, 0}));
    child.transform().setLocalPosition({250, 100, 3});
    // Setting the local position carries over to the anchored one: 250 - 200 = 50 across, 100 -
    // 100 = 0 up.
    EXPECT_EQ(rectTransformOf(child).anchoredPosition(), (Vec2{50, 0}));
    expectRect(screenRectOf(child), {640 + 250 - 50, 360 + 100 - 50, 100, 100});
    EXPECT_EQ(child.transform().localPosition().z, 3);  // depth is left alone
}

TEST_F(RectTransformTest, WorldPositionOfAUiObjectIsItsPivotInScreenPixels) {
    ui().setScreenSize({1920, 1080});
    canvas_->updateLayout();
    GameObject& pad = make("Pad", root(), {200, 200}, {-300, -100});
    Vec3 p = pad.transform().position();
    // Anchored distances are in canvas units, so they grow by the scale 1920 / 1280 = 1.5 on the
    // way to pixels.
    EXPECT_NEAR(p.x, 960 - 300 * 1.5f, 1e-3f);
    EXPECT_NEAR(p.y, 540 - 100 * 1.5f, 1e-3f);
    // Writing a pointer position into the world position puts the pivot under it.
    pad.transform().setPosition({300, 200, 0});
    Vec2 c = screenRectOf(pad).center();
    EXPECT_NEAR(c.x, 300, 1e-3f);
    EXPECT_NEAR(c.y, 200, 1e-3f);
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPosition) {
    GameObject& parent = make("Parent", root(), {400, 200});
    GameObject& corner =
        make("Corner", parent.transform(), {100, 50}, {-10, -10}, {1, 1}, {1, 1}, {1, 1});
    // Lays the corner out against the old width first, where its local x is 190, so the second
    // pass has a change to follow.
    ui().updateLayout();
    rectTransformOf(parent).setSizeDelta({600, 200});
    ui().updateLayout();
    EXPECT_EQ(corner.transform().localPosition(), (Vec3{290, 90, 0}));
    EXPECT_EQ(rectTransformOf(corner).anchoredPosition(), (Vec2{-10, -10}));
    expectRect(screenRectOf(corner), {640 + 300 - 110, 360 + 100 - 60, 100, 50});
}

TEST_F(RectTransformTest, CornerAnchoredObjectFollowsTheScreenCornerOnAnyAspect) {
    GameObject& corner = make("Corner", root(), {100, 100}, {0, 0}, {1, 1}, {1, 1}, {1, 1});
    ui().setScreenSize({2400, 1080});
    // This one pass has to rescale the canvas and place the corner, since canvas_->updateLayout is
    // not called here.
    ui().updateLayout();
    ScreenRect r = rectTransformOf(corner).cachedScreenRect();
    float s = std::sqrt(1.875f * 1.5f);
    expectRect(r, {2400 - 100 * s, 1080 - 100 * s, 100 * s, 100 * s}, 1e-2f);
}

TEST_F(RectTransformTest, ChangingAnchorsOrPivotKeepsAnchoredPositionAndSize) {
    GameObject& parent = make("Parent", root(), {400, 200});
    GameObject& o = make("O", parent.transform(), {100, 50}, {10, 0});
    RectTransform& r = rectTransformOf(o);
    r.setAnchors({0, 0}, {0, 0});
    EXPECT_EQ(r.anchoredPosition(), (Vec2{10, 0}));
    // The offset is kept and the rectangle moves: the new anchor point is (-200, -100) from the
    // parent's centre, plus 10 across.
    EXPECT_EQ(o.transform().localPosition(), (Vec3{-190, -100, 0}));
    r.setPivot({0, 0});
    EXPECT_EQ(r.anchoredPosition(), (Vec2{10, 0}));
    // The pivot point stays at (450, 260) and the rectangle shifts so that its bottom-left corner
    // lies there.
    expectRect(screenRectOf(o), {450, 260, 100, 50});
    r.setSizeWithCurrentAnchors({120, 60});
    EXPECT_EQ(r.size(), (Vec2{120, 60}));
}

TEST(CanvasInScene, ObjectsBuiltWithTheSceneArePlacedAgainstTheCanvas) {
    Engine engine;
    engine.system<engine::EventSystem>().setScreenSize({1920, 1080});
    engine.registerScene("Home", [](Engine& e) {
        GameObject& canvas = e.createObject("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& corner = e.createObject("Coins", &canvas.transform());
        RectTransform& r = rectTransformOf(corner);
        r.setAnchors({1, 1}, {1, 1});
        r.setPivot({1, 1});
        r.setSizeDelta({200, 80});
        r.setAnchoredPosition({-20, -10});
        GameObject& bar = e.createObject("Bar", &canvas.transform());
        RectTransform& b = rectTransformOf(bar);
        b.setAnchors({0, 0}, {1, 0});
        b.setPivot({0.5f, 0});
        b.setSizeDelta({0, 100});
        b.setAnchoredPosition({0, 0});
    });
    engine.loadScene("Home");
    engine.stepFrames(1);
    // The scale is 1.5, so 200 x 80 covers 300 x 120 pixels and the insets of 20 and 10 become 30
    // and 15.
    expectRect(rectTransformOf(*engine.find("Coins")).screenRect(),
               {1920 - 330, 1080 - 135, 300, 120});
    expectRect(rectTransformOf(*engine.find("Bar")).screenRect(), {0, 0, 1920, 150});
}

TEST_F(RectTransformTest, LocalScaleScalesTheRectangleAboutItsPivot) {
    GameObject& panel = make("Panel", root(), {200, 100}, {100, 0});
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    expectRect(screenRectOf(panel), {740 - 50, 360 - 25, 100, 50});
    GameObject& child = make("Child", panel.transform(), {40, 40}, {100, 0});
    // The parent's scale applies to the child's offset and size: 100 becomes 50 and 40 becomes 20,
    // giving 740 + 50 - 10 = 780.
    expectRect(screenRectOf(child), {740 + 50 - 10, 350, 20, 20});
    ui().updateLayout();
    expectRect(rectTransformOf(child).cachedScreenRect(), {780, 350, 20, 20});
    panel.transform().setLocalScale({0, 0, 1});
    ui().updateLayout();
    // A scale of 0 must collapse the child to no width in the pass, not leave its last rectangle.
    EXPECT_EQ(rectTransformOf(child).cachedScreenRect().width, 0);
}

TEST_F(RectTransformTest, PassFollowsChildrenReplacedInTheirPlaces) {
    // The pass keeps each object's list of child rectangles between passes; a child destroyed
    // and another made where it was (likely in the freed memory), a child given its rectangle
    // late, or one moved to another parent, is laid out in the next pass as a new list would be.
    enum class Change { Replaced, RectangleAddedLater, MovedAway };
    struct Case {
        const char* name;
        Change change;
    };
    const Case cases[] = {
        {"destroyed and replaced", Change::Replaced},
        {"rectangle added later", Change::RectangleAddedLater},
        {"moved to another parent", Change::MovedAway},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& panel = make("Panel", root(), {200, 100});
        GameObject& other = make("Other", root(), {10, 10}, {-300, 0});
        GameObject& first = makeImage("First", panel.transform(), {40, 40}, {50, 0});
        ui().updateLayout();
        expectRect(rectTransformOf(first).cachedScreenRect(), {640 + 50 - 20, 340, 40, 40});
        GameObject* second = nullptr;
        switch (c.change) {
            case Change::Replaced:
                engine_.destroy(first);
                // The frame step follows destroy so that the object is gone before its successor
                // is made.
                engine_.stepFrames(1);
                second = &makeImage("Second", panel.transform(), {20, 20}, {-50, 0});
                break;
            case Change::RectangleAddedLater:
                engine_.destroy(first);
                engine_.stepFrames(1);
                second = &engine_.createObject("Second", &panel.transform());
                // This pass goes over the panel's children while the new one has no rectangle yet;
                // adding the Image below gives it one that the next pass must pick up.
                ui().updateLayout();
                second->addComponent<Image>();
                rectTransformOf(*second).setSizeDelta({20, 20});
                rectTransformOf(*second).setAnchoredPosition({-50, 0});
                break;
            case Change::MovedAway:
                first.transform().setParent(&other.transform(), false);
                second = &makeImage("Second", panel.transform(), {20, 20}, {-50, 0});
                break;
        }
        ui().updateLayout();
        expectRect(rectTransformOf(*second).cachedScreenRect(), {640 - 50 - 10, 350, 20, 20});
        EXPECT_EQ(ui().raycast({590, 360}), second);
        // The first child stood here. The panel covers the point too but is not hit, so a result
        // would mean a stale rectangle, or a moved child that kept its place.
        EXPECT_EQ(ui().raycast({690, 360}), nullptr);
        engine_.destroy(panel);
        engine_.destroy(other);
        // Both are gone before the next case adds its own Panel and Other under the same root.
        engine_.stepFrames(1);
    }
}

}  // namespace
}  // namespace engine::testing
