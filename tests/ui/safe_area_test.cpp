// A screen with a display cutout: the canvas lays out in the safe area, a backdrop stretched
// over the canvas still paints the whole screen, nothing else reaches into the cutout (not
// even a panel waiting just off the screen), and small controls are hit over 48 dp.

#include <variant>

#include "ui_test_support.h"

namespace engine::testing {
namespace {

class SafeAreaTest : public UiTest {
  protected:
    const ui::Quad& quadOf(const ui::DrawList& list, std::size_t i) {
        return std::get<ui::Quad>(list.commands.at(i));
    }
};

TEST_F(SafeAreaTest, BackdropsPaintUnderTheCutoutAndEverythingElseStaysOutOfIt) {
    ui().setScreenSize({2400, 1080});
    ui().setSafeArea({120, 0, 0, 0});
    GameObject& backdrop = make("Backdrop", root(), {0, 0}, {}, {0, 0}, {1, 1});
    backdrop.addComponent<Image>();
    // A control on the canvas's left edge, and one half slid out past it.
    GameObject& edge =
        make("Edge", backdrop.transform(), {100, 100}, {0, 0}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    edge.addComponent<Image>();
    GameObject& sliding =
        make("Sliding", root(), {100, 100}, {-50, 0}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    sliding.addComponent<Image>();
    const ui::DrawList& list = ui().buildDrawList();
    ASSERT_EQ(list.commands.size(), 3u);

    expectRect(quadOf(list, 0).rect, {0, 0, 2400, 1080});
    EXPECT_FALSE(quadOf(list, 0).clip) << "the backdrop is not cut";
    EXPECT_NEAR(screenRectOf(edge).x, 120, 1e-3) << "laid out from the safe area's edge";
    ASSERT_TRUE(quadOf(list, 1).clip);
    expectRect(*quadOf(list, 1).clip, {120, 0, 2280, 1080});
    ASSERT_TRUE(quadOf(list, 2).clip) << "what reaches into the cutout is cut off there";
    EXPECT_NEAR(quadOf(list, 2).clip->x, 120, 1e-3);
    EXPECT_LT(screenRectOf(sliding).x, 120);
    EXPECT_EQ(ui().raycast({110, 540}), &backdrop) << "the cutout part is not the control's";
}

TEST_F(SafeAreaTest, WithoutInsetsNothingIsCutAndTheCanvasIsTheScreen) {
    ui().setScreenSize({1280, 720});
    GameObject& edge = makeImage("Edge", root(), {100, 100}, {-590, 0});
    const ui::DrawList& list = ui().buildDrawList();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_FALSE(quadOf(list, 0).clip);
    expectRect(screenRectOf(edge), {0, 310, 100, 100});
}

TEST_F(SafeAreaTest, ControlsSmallerThanAFingerAreHitOver48Dp) {
    ui().setDpi(320);  // 2 pixels per dp: 96 pixels
    int clicks = 0;
    GameObject& small = makeButton("Small", root(), {40, 40}, {0, 0}, clicks);
    GameObject& picture = makeImage("Picture", root(), {40, 40}, {300, 0});
    ui().updateLayout();
    const Vec2 c = screenRectOf(small).center();
    EXPECT_EQ(ui().raycast({c.x + 47, c.y}), &small);
    EXPECT_EQ(ui().raycast({c.x, c.y - 47}), &small);
    EXPECT_EQ(ui().raycast({c.x + 49, c.y}), nullptr);
    const Vec2 p = screenRectOf(picture).center();
    EXPECT_EQ(ui().raycast({p.x + 25, p.y}), nullptr) << "a picture is hit where it is drawn";
    EXPECT_THROW(ui().setDpi(0), std::invalid_argument);
}

}  // namespace
}  // namespace engine::testing
