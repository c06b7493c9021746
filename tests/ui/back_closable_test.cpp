// The back key's general mechanism: the topmost showing closable takes it, one slid off the
// screen or inactive does not, and with none the key handlers hear "Escape".

#include <string>
#include <vector>

#include "engine/core/key_input.h"
#include "engine/ui/back_closable.h"
#include "ui_test_support.h"

namespace engine::testing {
namespace {

// Sends the back key through dispatchBack to panels spread over one or two canvases and counts
// which close button it reaches. The fixture builds a panel as an image with its own button and
// ties the two with closeOnBack, so a click shows up in that panel's counter. The listener sits
// behind the panels: an empty log means a closable took the key. dispatchBack returns true in both
// cases, so the counters and the log tell them apart, not the result.
class EscapeListener : public Behaviour, public KeyHandler {
  public:
    // The suffix keeps press and release apart, so a lone "Escape down" in the log also shows that
    // no release followed.
    bool onKey(const KeyEvent& e) override {
        keys.push_back(e.key + (e.down ? " down" : " up"));
        return true;
    }
    std::vector<std::string> keys;
};

class BackClosableTest : public UiTest {
  protected:
    // The button counts into closes when it is clicked, long after this returns, so the counter
    // must outlive the panel.
    GameObject& panel(const std::string& name, Transform& parent, Vec2 pos, int& closes) {
        GameObject& p = makeImage(name, parent, {400, 300}, pos);
        GameObject& button = makeButton(name + "Close", p.transform(), {80, 80}, {0, 0}, closes);
        closeOnBack(p, button);
        return p;
    }
};

TEST_F(BackClosableTest, TheTopmostShowingPanelClosesAndNothingUnderIt) {
    int lower = 0, upper = 0, overlay = 0;
    panel("Lower", root(), {-200, 0}, lower);
    GameObject& up = panel("Upper", root(), {200, 0}, upper);
    // A second canvas drawn above the first, whose panel is slid out of view.
    GameObject& topCanvas = engine_.createObject("TopCanvas");
    topCanvas.addComponent<Canvas>().setSortOrder(10);
    // At 2000 above the centre and 300 high, the panel's near edge is at 1850, far beyond the 360
    // at which the screen ends.
    GameObject& away = panel("Away", topCanvas.transform(), {0, 2000}, overlay);
    auto& listener = engine_.createObject("Keys").addComponent<EscapeListener>();

    EXPECT_TRUE(dispatchBack(engine_));
    EXPECT_EQ(upper, 1) << "later in scene order is drawn on top";
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(overlay, 0) << "a panel off the screen is closed already";

    rectTransformOf(away).setAnchoredPosition({0, 0});
    EXPECT_TRUE(dispatchBack(engine_));
    EXPECT_EQ(overlay, 1) << "a higher canvas order is on top";

    // With the two upper panels inactive, only Lower is left to take the third key.
    away.setActive(false);
    up.setActive(false);
    EXPECT_TRUE(dispatchBack(engine_));
    EXPECT_EQ(lower, 1);
    EXPECT_TRUE(listener.keys.empty());
}

TEST_F(BackClosableTest, WithNothingOpenTheKeyHandlersHearEscape) {
    int closes = 0;
    GameObject& p = panel("Panel", root(), {0, 0}, closes);
    // Only the component is switched off. The panel stays on screen with a working button, yet
    // back no longer counts it as open.
    p.getComponent<BackClosable>()->setEnabled(false);
    auto& listener = engine_.createObject("Keys").addComponent<EscapeListener>();
    EXPECT_TRUE(dispatchBack(engine_));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(listener.keys, std::vector<std::string>{"Escape down"});
}

TEST_F(BackClosableTest, AnActionServesWhereThereIsNoButtonAndAPanelThatCannotCloseKeepsTheKey) {
    GameObject& withAction = makeImage("WithAction", root(), {200, 200});
    int actions = 0;
    withAction.addComponent<BackClosable>().onBack = [&actions] { ++actions; };
    EXPECT_TRUE(dispatchBack(engine_));
    EXPECT_EQ(actions, 1);

    // Its button is not interactable: back does nothing rather than reach what lies under it.
    int closes = 0;
    // Stuck is a later sibling at the same place, so it is above WithAction and is asked first.
    GameObject& stuck = panel("Stuck", root(), {0, 0}, closes);
    stuck.transform()
        .find("StuckClose")
        ->gameObject()
        .getComponent<Button>()
        ->setInteractable(false);
    auto& listener = engine_.createObject("Keys").addComponent<EscapeListener>();
    EXPECT_TRUE(dispatchBack(engine_));
    EXPECT_EQ(closes, 0);
    // Still 1 from the first key: the action under the stuck panel did not run a second time.
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(listener.keys.empty());
}

}  // namespace
}  // namespace engine::testing
