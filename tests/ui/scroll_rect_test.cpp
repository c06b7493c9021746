// Scroll views: drags move the content, inertia decays on fixed frames, elastic edges pull the
// content back, clipping, and scroll bars that may be destroyed.

#include <cmath>

#include "ui_test_support.h"

namespace engine::testing {
namespace {

class ScrollRectTest : public UiTest {
  protected:
    // A 400 x 300 view at the screen centre (x 440..840, y 210..510) scrolling a content of
    // `contentHeight` anchored to its top.
    void build(float contentHeight) {
        view_ = &makeImage("ScrollView", root(), {400, 300});
        scroll_ = &view_->addComponent<ScrollRect>();
        scroll_->setHorizontal(false);
        content_ = &make("Content", view_->transform(), {0, contentHeight}, {0, 0}, {0, 1}, {1, 1},
                         {0.5f, 1});
        scroll_->setContent(&rectTransformOf(*content_));
    }
    float contentY() { return content_->transform().localPosition().y; }
    void pushAndStep(PointerPhase phase, float x, float y) {
        ui().pushPointer({phase, 0, x, y});
        engine_.stepFrames(1);
    }

    GameObject* view_ = nullptr;
    GameObject* content_ = nullptr;
    ScrollRect* scroll_ = nullptr;
};

TEST_F(ScrollRectTest, DragMovesContentWithTheFinger) {
    build(1000);
    float start = contentY();
    EXPECT_FLOAT_EQ(start, 150);  // the top of the content at the top of the view
    down(640, 300);
    drag(640, 330);
    drag(640, 400);
    EXPECT_TRUE(scroll_->isDragging());
    EXPECT_FLOAT_EQ(contentY(), start + 100);
    drag(700, 420);  // sideways motion is ignored by a vertical view
    EXPECT_FLOAT_EQ(content_->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(contentY(), start + 120);
    up(700, 420);
    EXPECT_FALSE(scroll_->isDragging());
}

TEST_F(ScrollRectTest, DragOnAButtonInsideScrollsAndDoesNotClick) {
    build(1000);
    int clicks = 0;
    makeButton("Item", content_->transform(), {300, 80}, {0, 400}, clicks);  // y 370..450
    down(640, 410);
    drag(640, 450);
    up(640, 450);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(contentY(), 190);
    tap(640, 450);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, InertiaDecaysOnTheClockAndStops) {
    build(5000);
    pushAndStep(PointerPhase::Down, 640, 250);
    for (int i = 1; i <= 10; ++i) pushAndStep(PointerPhase::Drag, 640, 250 + 20.0f * i);
    pushAndStep(PointerPhase::Up, 640, 450);
    float releasedAt = contentY();
    float v0 = scroll_->velocity().y;
    EXPECT_GT(v0, 600);  // 20 px a frame is 1200 px/s; the estimate lags a little behind
    EXPECT_LT(v0, 1200);
    float previousY = releasedAt, previousV = v0;
    for (int f = 0; f < 60; ++f) {
        engine_.stepFrames(1);
        EXPECT_GT(contentY(), previousY);  // still coasting upwards
        EXPECT_LT(scroll_->velocity().y, previousV);
        previousY = contentY();
        previousV = scroll_->velocity().y;
    }
    // One second of coasting leaves the deceleration rate's fraction of the speed.
    EXPECT_NEAR(scroll_->velocity().y / v0, 0.135f, 0.135f * 1e-3f);
    engine_.stepFrames(300);
    EXPECT_EQ(scroll_->velocity().y, 0);
    float stopped = contentY();
    engine_.stepFrames(10);
    EXPECT_EQ(contentY(), stopped);
}

TEST_F(ScrollRectTest, InertiaOffStopsAtRelease) {
    build(5000);
    scroll_->setInertia(false);
    pushAndStep(PointerPhase::Down, 640, 250);
    for (int i = 1; i <= 5; ++i) pushAndStep(PointerPhase::Drag, 640, 250 + 20.0f * i);
    pushAndStep(PointerPhase::Up, 640, 350);
    float y = contentY();
    engine_.stepFrames(30);
    EXPECT_EQ(contentY(), y);
}

TEST_F(ScrollRectTest, ElasticEdgeResistsThenPullsBack) {
    build(1000);
    down(640, 400);
    drag(640, 300);  // pulls the top of the content 100 below the view's top
    // Over-stretching shows less than the finger moved: (1 - 1 / (100 * 0.55 / 300 + 1)) * 300.
    float shown = (1 - 1 / (100 * 0.55f / 300 + 1)) * 300;
    EXPECT_NEAR(contentY(), 150 - shown, 1e-3f);
    EXPECT_NEAR(scroll_->edgeOffset().y, shown, 1e-3f);
    up(640, 300);
    float previous = contentY();
    for (int f = 0; f < 30; ++f) {
        engine_.stepFrames(1);
        EXPECT_GE(contentY(), previous);
        EXPECT_LE(contentY(), 150);  // never past the edge
        previous = contentY();
    }
    EXPECT_NEAR(contentY(), 150, 0.05f);
    engine_.stepFrames(60);
    EXPECT_FLOAT_EQ(contentY(), 150);
    EXPECT_EQ(scroll_->edgeOffset().y, 0);
}

TEST_F(ScrollRectTest, ClampedStopsAtTheEdge) {
    build(1000);
    scroll_->setMovementType(ScrollRect::MovementType::Clamped);
    down(640, 400);
    drag(640, 300);
    EXPECT_FLOAT_EQ(contentY(), 150);
    drag(640, 1400);  // far beyond the bottom end: 700 of scrolling at most
    EXPECT_FLOAT_EQ(contentY(), 850);
    up(640, 1400);
}

TEST_F(ScrollRectTest, ViewportClipsContent) {
    build(1000);
    int clicks = 0;
    GameObject& below = makeButton("Below", content_->transform(), {300, 80}, {0, 100}, clicks);
    // It lies at y 70..150 on screen, under the view's bottom edge (210).
    EXPECT_FALSE(clickButton(below));
    const ui::DrawList& list = ui().buildDrawList();
    for (const auto& c : list.commands) {
        const auto& q = std::get<ui::Quad>(c);
        if (q.rect.y < 200) ADD_FAILURE() << "a clipped-out quad was drawn";
    }
    makeButton("Visible", content_->transform(), {300, 80}, {0, 400}, clicks);
    ui().buildDrawList();
    ASSERT_EQ(ui().drawList().commands.size(), 2u);  // the view and the visible item
    const auto& q = std::get<ui::Quad>(ui().drawList().commands[1]);
    ASSERT_TRUE(q.clip);
    expectRect(*q.clip, {440, 210, 400, 300});
}

TEST_F(ScrollRectTest, ScrollBarsShowPositionAndMayBeDestroyed) {
    build(1000);
    GameObject& bar = make("Scrollbar Vertical", view_->transform(), {20, 300}, {190, 0});
    Scrollbar& sb = bar.addComponent<Scrollbar>();
    GameObject& handle = make("Handle", bar.transform(), {});
    sb.setHandleRect(&rectTransformOf(handle));
    scroll_->setVerticalScrollbar(&sb);
    engine_.stepFrames(1);
    EXPECT_FLOAT_EQ(sb.value(), 1);  // at the top
    EXPECT_FLOAT_EQ(sb.size(), 0.3f);
    EXPECT_FLOAT_EQ(rectTransformOf(handle).anchorMin().y, 0.7f);
    scroll_->setNormalizedPosition({0, 0});
    EXPECT_FLOAT_EQ(contentY(), 850);
    EXPECT_FLOAT_EQ(sb.value(), 0);

    engine_.destroy(bar);
    EXPECT_EQ(scroll_->verticalScrollbar(), nullptr);
    pushAndStep(PointerPhase::Down, 640, 400);
    pushAndStep(PointerPhase::Drag, 640, 300);
    pushAndStep(PointerPhase::Up, 640, 300);
    engine_.stepFrames(30);
    EXPECT_LT(contentY(), 850);
}

TEST_F(ScrollRectTest, NormalizedPositionRoundTrips) {
    build(1000);
    scroll_->setNormalizedPosition({0, 0.25f});
    EXPECT_FLOAT_EQ(contentY(), 150 + 700 * 0.75f);
    EXPECT_NEAR(scroll_->normalizedPosition().y, 0.25f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
