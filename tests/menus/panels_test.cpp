// The animated panels, the tab switcher and the general dialog, on objects of a small scene.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_automation.h"
#include "game/menus/animation_panel.h"
#include "game/menus/custom_dialog.h"
#include "game/menus/open_close_panel.h"
#include "game/menus/panel_managment.h"
#include "game/menus/result_dialog_panel.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Each test gets its own engine with a 1280 by 720 screen and one canvas, and time moves only when
// frames are stepped, so mid-animation values are repeatable. The log's stderr switch is static,
// so the destructor turns it back on for whatever runs next.
class PanelsTest : public ::testing::Test {
  protected:
    PanelsTest() {
        engine::Log::setStderrEnabled(false);
        e_.system<engine::TweenSystem>();
        e_.system<engine::EventSystem>().setScreenSize({1280, 720});
        e_.system<engine::EventSystem>().setBuildDrawListEachFrame(false);
        canvas_ = &e_.createObject("Canvas");
        canvas_->addComponent<engine::Canvas>();
    }
    ~PanelsTest() override { engine::Log::setStderrEnabled(true); }

    GameObject& make(const std::string& name, GameObject* parent = nullptr) {
        return e_.createObject(name, &(parent ? *parent : *canvas_).transform());
    }
    // Turns seconds into whole frames at 60 per second: 0.6 gives 36 and 0.35 gives 21. Adding 0.5
    // before the cast keeps a product that lands just under a whole number from losing a frame.
    void seconds(double s) { e_.stepFrames(static_cast<int>(s * 60 + 0.5)); }
    static Vec3 pos(GameObject& o) { return o.transform().localPosition(); }
    // The object must carry a CanvasGroup, as the pointer is used unchecked.
    static float alpha(GameObject& o) { return o.getComponent<engine::CanvasGroup>()->alpha(); }

    engine::Engine e_{3};
    GameObject* canvas_ = nullptr;
};

// --- AnimationPanel

struct Slide {
    GameObject* panel;
    GameObject* backdrop;
    game::AnimationPanel* anim;
};

// Builds a panel parked at y = -900 with an inactive backdrop. The position and the backdrop are
// set before the frame is stepped, so the component finds the finished scene when it first runs.
Slide makeSlide(PanelsTest& t, engine::Engine& e, GameObject& canvas) {
    (void)t;
    GameObject& backdrop = e.createObject("Backdrop", &canvas.transform());
    backdrop.setActive(false);
    GameObject& panel = e.createObject("Panel", &canvas.transform());
    panel.transform().setLocalPosition({0, -900, 0});
    auto& anim = panel.addComponent<game::AnimationPanel>();
    anim.blurBackground = backdrop;
    e.stepFrames(1);
    return {&panel, &backdrop, &anim};
}

// The waits bracket the slide's length: after 15 frames the panel must still be under way, and
// after 33 it must stand at exactly 0. A slower tween fails the second check, a much faster one
// the first.
TEST_F(PanelsTest, AnimationPanelSlidesToTheCentreAndBackWithItsBackdrop) {
    Slide s = makeSlide(*this, e_, *canvas_);
    EXPECT_EQ(s.anim->firstPositon.y, -900) << "the hidden place is where the scene put it";
    s.anim->showPanel();
    EXPECT_TRUE(s.backdrop->activeSelf()) << "the backdrop switches at once";
    seconds(0.25);
    EXPECT_GT(pos(*s.panel).y, -900);
    EXPECT_LT(pos(*s.panel).y, 0);
    seconds(0.3);
    EXPECT_EQ(pos(*s.panel).y, 0);
    s.anim->hidePanel();
    EXPECT_FALSE(s.backdrop->activeSelf());
    seconds(0.6);
    EXPECT_EQ(pos(*s.panel).y, -900);
}

// Repeated calls must not act as a toggle. Hiding a panel that was never shown leaves it at -900,
// and a second show leaves it at 0 with the backdrop still on.
TEST_F(PanelsTest, AnimationPanelShownAgainStaysAndHiddenAgainStays) {
    Slide s = makeSlide(*this, e_, *canvas_);
    s.anim->hidePanel();
    seconds(0.6);
    EXPECT_EQ(pos(*s.panel).y, -900);
    EXPECT_FALSE(s.backdrop->activeSelf());
    s.anim->showPanel();
    seconds(0.6);
    s.anim->showPanel();
    seconds(0.6);
    EXPECT_EQ(pos(*s.panel).y, 0);
    EXPECT_TRUE(s.backdrop->activeSelf());
}

// After 12 frames of sliding up, one frame of hiding must bring the panel below its last place yet
// not to -900. That rules out both a jump to the end and a slide up that carries on.
TEST_F(PanelsTest, AnimationPanelHiddenMidSlideReturnsFromWhereItIs) {
    Slide s = makeSlide(*this, e_, *canvas_);
    s.anim->showPanel();
    seconds(0.2);
    float mid = pos(*s.panel).y;
    s.anim->hidePanel();
    e_.stepFrames(1);
    EXPECT_LT(pos(*s.panel).y, mid) << "no jump: it turns back from where it was";
    EXPECT_GT(pos(*s.panel).y, -900);
    seconds(0.6);
    EXPECT_EQ(pos(*s.panel).y, -900);
}

// --- OpenClosePanel

TEST_F(PanelsTest, OpenClosePanelStartsClosedAndStepsStopAtTheTarget) {
    // The component is added at the object's default scale and never told to close, so reaching 0
    // shows that closed is its starting target.
    GameObject& p = make("Scaled");
    auto& panel = p.addComponent<game::OpenClosePanel>();
    seconds(3);
    // Proportional steps alone never arrive: from 1, 180 frames of losing 8/60 would still leave
    // about 6.5e-12. The exact comparison therefore needs the component to set the target itself
    // once it is near.
    EXPECT_EQ(p.transform().localScale().x, 0);
    EXPECT_FALSE(panel.enabled()) << "at rest, the per-frame step is off";

    panel.OpenDialog();
    e_.stepFrames(1);
    // One frame covers dt x 8 of the distance.
    EXPECT_NEAR(p.transform().localScale().x, 8.0f / 60.0f, 1e-5);
    seconds(3);
    EXPECT_EQ(p.transform().localScale().x, 1);
    EXPECT_FALSE(panel.enabled());
}

// The first frames shrink the panel from 1 towards 0, and OpenDialog is called on the way.
TEST_F(PanelsTest, OpenClosePanelReversesFromTheCurrentScale) {
    GameObject& p = make("Scaled");
    p.transform().setLocalScale({1, 1, 1});
    auto& panel = p.addComponent<game::OpenClosePanel>();
    e_.stepFrames(5);
    float shrinking = p.transform().localScale().x;
    ASSERT_LT(shrinking, 1);
    ASSERT_GT(shrinking, 0);
    panel.OpenDialog();
    e_.stepFrames(1);
    float now = p.transform().localScale().x;
    // The step is a share of the distance left from the current scale. From 0.49, for instance,
    // one frame adds 0.51 x 8/60 and gives about 0.56, whereas a restart from 0 would give 0.13.
    EXPECT_NEAR(now, shrinking + (1 - shrinking) * 8.0f / 60.0f, 1e-5);
}

// --- PanelManagment

class TabsTest : public PanelsTest {
  protected:
    // The pages begin inactive and transparent, so whatever shows later was switched on by the
    // tabs. firstShowPanel has to be set before the frame is stepped, since the component opens
    // that page when it starts.
    void SetUp() override {
        holder_ = &make("Tabs");
        for (const char* name : {"A", "B", "C"}) {
            GameObject& page = make(name);
            page.addComponent<engine::CanvasGroup>().setAlpha(0);
            page.setActive(false);
            pages_.push_back(&page);
        }
        tabs_ = &holder_->addComponent<game::PanelManagment>();
        tabs_->firstShowPanel = *pages_[0];
        e_.stepFrames(1);
    }
    GameObject& page(int i) { return *pages_[static_cast<std::size_t>(i)]; }

    GameObject* holder_ = nullptr;
    std::vector<GameObject*> pages_;
    game::PanelManagment* tabs_ = nullptr;
};

// The first page is active and recorded after the single frame of SetUp, while its alpha still
// needs time to reach 1.
TEST_F(TabsTest, TheFirstPanelFadesInWhenTheSceneStarts) {
    EXPECT_TRUE(page(0).activeSelf());
    EXPECT_EQ(tabs_->lastSelected(), &page(0));
    seconds(0.6);
    EXPECT_EQ(alpha(page(0)), 1);
    EXPECT_FALSE(page(1).activeSelf()) << "the others stay as laid out";
}

// Both pages stay active during the fade, and the old one is switched off only at its end. The
// checks fall at 15 frames, where the old page is half-transparent, and at 36, where the switch is
// complete.
TEST_F(TabsTest, ASwitchCrossFadesAndDeactivatesTheOldPanel) {
    seconds(0.6);
    tabs_->categorySelected(page(1));
    EXPECT_TRUE(page(0).activeSelf());
    EXPECT_TRUE(page(1).activeSelf());
    EXPECT_EQ(tabs_->lastSelected(), &page(0)) << "recorded only when the fade-out completes";
    seconds(0.25);
    EXPECT_GT(alpha(page(0)), 0);
    EXPECT_LT(alpha(page(0)), 1);
    seconds(0.35);
    EXPECT_FALSE(page(0).activeSelf());
    EXPECT_EQ(alpha(page(1)), 1);
    EXPECT_EQ(tabs_->lastSelected(), &page(1));
}

// The chosen page is also the one a switch would fade out, so without a special case it would end
// up hidden.
TEST_F(TabsTest, ChoosingTheRecordedPanelFadesNothingOut) {
    seconds(0.6);
    tabs_->categorySelected(page(0));
    seconds(0.6);
    EXPECT_TRUE(page(0).activeSelf());
    EXPECT_EQ(alpha(page(0)), 1);
}

// The return comes 6 frames into the fade, when the first page is still the recorded one and is
// still fading out. That fade has to be cancelled, or its completion would switch off the page
// just chosen.
TEST_F(TabsTest, BackToTheFirstTabWithinTheFadeShowsItAndTheNextSwitchStillHidesIt) {
    seconds(0.6);
    tabs_->categorySelected(page(1));
    seconds(0.1);
    tabs_->categorySelected(page(0));
    float last = alpha(page(0));
    // Checking each frame catches a leftover fade-out pulling against the new fade-in, which the
    // final alpha alone could miss. The 1e-6 allows for float rounding.
    for (int frame = 0; frame < 60; ++frame) {
        e_.stepFrames(1);
        EXPECT_GE(alpha(page(0)), last - 1e-6f) << "frame " << frame << ": it only fades in";
        last = alpha(page(0));
    }
    EXPECT_TRUE(page(0).activeSelf());
    EXPECT_EQ(alpha(page(0)), 1);
    EXPECT_FALSE(page(1).activeSelf());
    // The cancelled fade-out left nothing behind: the next switch fades the first tab out.
    tabs_->categorySelected(page(1));
    seconds(0.6);
    EXPECT_FALSE(page(0).activeSelf());
    EXPECT_EQ(alpha(page(1)), 1);
}

// However fast the tabs are tapped, the one chosen last is the one shown.
struct TapCase {
    // Becomes part of the generated test name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    // Page indices from 0 to 2 in tapping order. The list must not be empty, because the test
    // reads its last entry.
    std::vector<int> taps;
    // Frames stepped after each tap; with 0, the taps all land before the next frame.
    int frameGap;
};

class FastTapsTest : public TabsTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(FastTapsTest, ThePanelChosenLastIsTheOneShown) {
    seconds(0.6);
    for (int i : GetParam().taps) {
        tabs_->categorySelected(page(i));
        e_.stepFrames(GetParam().frameGap);
    }
    // These 72 frames are twice what one switch is given elsewhere, so a late completion from an
    // earlier tap would show up in the checks.
    seconds(1.2);
    int last = GetParam().taps.back();
    // Exactly one page may remain active; a page left on by an interrupted fade fails here even if
    // the chosen one is right.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page(i).activeSelf(), i == last) << "panel " << i;
    }
    EXPECT_EQ(alpha(page(last)), 1);
    EXPECT_EQ(tabs_->lastSelected(), &page(last));
}

// The gaps of 3 and 5 frames are far shorter than a fade, so each tap interrupts the one before.
// SameFrame also returns to a page whose fade-in was requested but has not advanced yet.
INSTANTIATE_TEST_SUITE_P(Taps, FastTapsTest,
                         ::testing::Values(TapCase{"BackToTheFirst", {1, 0}, 3},
                                           TapCase{"ThreeInARow", {1, 2}, 3},
                                           TapCase{"SameFrame", {1, 2, 1}, 0},
                                           TapCase{"Zigzag", {1, 0, 1, 0, 2}, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- CustomDialog

class DialogTest : public PanelsTest {
  protected:
    // Builds a dialog parked at y = 2000 with three button slots. The order of btns matches
    // buttons_, so index i means the same slot in both. The old title and body give the tests
    // something to tell kept text from replaced text.
    void SetUp() override {
        GameObject& d = make("Dialog");
        engine::rectTransformOf(d).setSizeDelta({800, 400});
        d.transform().setLocalPosition({0, 2000, 0});
        dialog_ = &d.addComponent<game::CustomDialog>();
        backdrop_ = &make("DialogBackdrop");
        backdrop_->setActive(false);
        dialog_->blurBackground = *backdrop_;
        title_ = &make("Title", &d).addComponent<engine::RtlTextLabel>();
        body_ = &make("Body", &d).addComponent<engine::RtlTextLabel>();
        title_->setText("old title");
        body_->setText("old body");
        dialog_->txtTitle = *title_;
        dialog_->txtDescription = *body_;
        for (int i = 0; i < 3; ++i) {
            GameObject& b = make("Button" + std::to_string(i), &d);
            engine::RectTransform& r = engine::rectTransformOf(b);
            r.setSizeDelta({200, 60});
            // The centres fall at -250, 0 and 250; with a width of 200, this leaves 50 between
            // neighbours.
            r.setAnchoredPosition({-250.0f + 250.0f * static_cast<float>(i), -100});
            b.addComponent<engine::Image>();
            auto& button = b.addComponent<engine::Button>();
            make("Caption", &b).addComponent<engine::RtlTextLabel>().setText("slot");
            dialog_->btns.emplace_back(button);
            buttons_.push_back(&b);
        }
        e_.stepFrames(1);
    }
    // Relies on the caption being the button's first child, as SetUp makes it.
    std::string caption(int i) {
        return buttons_[static_cast<std::size_t>(i)]
            ->transform()
            .child(0)
            .gameObject()
            .getComponent<engine::RtlTextLabel>()
            ->text();
    }
    // The tests show the dialog and wait 0.6 seconds before pressing, so the button has reached
    // its resting place.
    bool press(int i) { return engine::clickButton(*buttons_[static_cast<std::size_t>(i)]); }

    game::CustomDialog* dialog_ = nullptr;
    GameObject* backdrop_ = nullptr;
    engine::RtlTextLabel* title_ = nullptr;
    engine::RtlTextLabel* body_ = nullptr;
    std::vector<GameObject*> buttons_;
};

// An empty title means no change, not a blank one.
TEST_F(DialogTest, EmptyTitleKeepsTheOldOneAndANewDescriptionReplacesItsText) {
    dialog_->InitDialog("", "new body", {});
    EXPECT_EQ(title_->text(), "old title");
    EXPECT_EQ(body_->text(), "new body");
}

TEST_F(DialogTest, TwoButtonsOfThreeSlotsCaptionTwoAndHideTheThird) {
    dialog_->InitDialog("t", "d", {{"Yes", {}}, {"No", {}}});
    EXPECT_TRUE(buttons_[0]->activeSelf());
    EXPECT_TRUE(buttons_[1]->activeSelf());
    EXPECT_FALSE(buttons_[2]->activeSelf()) << "a slot beyond the count is hidden";
    EXPECT_EQ(caption(0), "Yes");
    EXPECT_EQ(caption(1), "No");
}

// Filling the dialog again must replace the earlier actions. If they were added to the slot
// instead, one press would record both "first" and "second".
TEST_F(DialogTest, ReusingTheDialogRunsOnlyTheNewActions) {
    std::vector<std::string> ran;
    dialog_->InitDialog("t", "d", {{"A", [&] { ran.push_back("first"); }}});
    dialog_->InitDialog("t", "d", {{"B", [&] { ran.push_back("second"); }}});
    dialog_->showPanel();
    seconds(0.6);
    ASSERT_TRUE(press(0));
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

// The action refills and shows the same dialog while the click is still being handled. Were the
// hide to come after the action, it would close the second dialog: isShow would be false, the
// backdrop off and the panel on its way back to 2000.
TEST_F(DialogTest, ClickHidesTheDialogBeforeItsActionSoTheActionMayShowTheNextOne) {
    dialog_->InitDialog("t", "d", {{"Next", [&] {
                                        EXPECT_FALSE(dialog_->isShow) << "hidden before";
                                        dialog_->InitDialog("second", "", {{"Ok", {}}});
                                        dialog_->showPanel();
                                    }}});
    dialog_->showPanel();
    seconds(0.6);
    ASSERT_TRUE(press(0));
    seconds(0.6);
    EXPECT_TRUE(dialog_->isShow);
    EXPECT_TRUE(backdrop_->activeSelf());
    EXPECT_EQ(title_->text(), "second");
    EXPECT_EQ(pos(dialog_->gameObject()).y, 0) << "the second dialog is up";
}

// The empty braces leave nothing to call, so the press has to skip the action and still slide the
// dialog back to 2000.
TEST_F(DialogTest, AButtonWithoutActionStillHidesTheDialog) {
    dialog_->InitDialog("t", "d", {{"Close", {}}});
    dialog_->showPanel();
    seconds(0.6);
    EXPECT_EQ(pos(dialog_->gameObject()).y, 0);
    ASSERT_TRUE(press(0));
    seconds(0.6);
    EXPECT_FALSE(dialog_->isShow);
    EXPECT_FALSE(backdrop_->activeSelf());
    EXPECT_EQ(pos(dialog_->gameObject()).y, 2000);
}

TEST_F(DialogTest, MoreButtonsThanSlotsAreLeftOutWithAWarning) {
    int warnings = 0;
    // Each matching line adds one, as the comparison's true converts to 1. The sink refers to a
    // local variable, so it is removed before the test ends.
    int sink = engine::Log::addSink([&](const engine::LogLine& l) {
        warnings += l.text.find("left out") != std::string::npos;
    });
    dialog_->InitDialog("t", "d", {{"1", {}}, {"2", {}}, {"3", {}}, {"4", {}}});
    engine::Log::removeSink(sink);
    // Four buttons for three slots leave one over, and it must be reported once.
    EXPECT_EQ(warnings, 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(buttons_[static_cast<std::size_t>(i)]->activeSelf());
}

// --- ResultDialogPanel

TEST_F(PanelsTest, ResultPanelShowsTheMessageKeyAndSlides) {
    // No frame is stepped before showPanel here, so the hidden place at 500 has to be known before
    // the slide first moves the panel; the last check returns to it.
    GameObject& p = make("ResultDialogPanel");
    p.transform().setLocalPosition({0, 500, 0});
    auto& panel = p.addComponent<game::ResultDialogPanel>();
    GameObject& text = make("txtResult", &p);
    text.addComponent<engine::RtlTextLabel>();
    panel.txtResult = text.addComponent<engine::LocalizedTextBinding>();
    panel.showPanel({"shop_convert_success"});
    seconds(0.6);
    EXPECT_EQ(pos(p).y, 0);
    EXPECT_EQ(panel.txtResult->key(), "shop_convert_success");
    // The panel is already up, so only the key changes, and it does so at once without a frame in
    // between.
    panel.showPanel({"shop_convert_not_enough"});
    EXPECT_EQ(panel.txtResult->key(), "shop_convert_not_enough") << "a second message replaces";
    panel.hidePanel();
    seconds(0.6);
    EXPECT_EQ(pos(p).y, 500);
}

}  // namespace
