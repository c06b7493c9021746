// Pointer routing: hits, capture, clicks and drags, blocking, group opacity, automation taps.

#include <cmath>
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace engine::testing {
namespace {

/// Records the pointer events it receives.
class Recorder : public Behaviour,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
  public:
    // Holds a copy of the event data, so positions and deltas can be checked after the whole
    // gesture has ended.
    struct Entry {
        std::string what;
        PointerEventData data;
    };
    // All five handlers write to one log, which makes the order between different kinds of event
    // testable, such as up before end.
    void onPointerDown(const PointerEventData& e) override { log.push_back({"down", e}); }
    void onPointerUp(const PointerEventData& e) override { log.push_back({"up", e}); }
    void onBeginDrag(const PointerEventData& e) override { log.push_back({"begin", e}); }
    void onDrag(const PointerEventData& e) override { log.push_back({"drag", e}); }
    void onEndDrag(const PointerEventData& e) override { log.push_back({"end", e}); }
    // Drops the data and keeps the order, so a whole gesture can be compared with one list.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : log) out.push_back(e.what);
        return out;
    }
    std::vector<Entry> log;
};

using Names = std::vector<std::string>;

class EventSystemTest : public UiTest {};

TEST_F(EventSystemTest, TapClicksButtonOnceAndReportsIt) {
    int clicks = 0;
    GameObject& b = makeButton("Play", root(), {200, 100}, {0, 0}, clicks);
    // An anchored position of {0, 0} lands at the centre of the 1280x720 screen, so (640, 360) is
    // the middle of the button.
    EXPECT_EQ(down(640, 360), &b);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(up(640, 360), &b);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tap(100, 100), nullptr);  // nothing there
    EXPECT_EQ(clicks, 1);
}

// The threshold is 10 pixels at this screen size. The jitter case strays at most to (648, 362),
// about 8.2 pixels from the press, and still clicks. The third case goes 20 pixels away, and
// coming back to the start does not undo the drag.
TEST_F(EventSystemTest, ClickOnlyWithoutDragAndOnlyOverThePressedButton) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press, drags..., release
        int clicks;
    };
    const Case cases[] = {
        {"still", {{640, 360}, {640, 360}}, 1},
        {"jitter under the threshold", {{640, 360}, {645, 364}, {648, 362}, {648, 362}}, 1},
        {"drag past the threshold and back", {{640, 360}, {660, 360}, {640, 360}, {640, 360}}, 0},
        {"released outside", {{640, 360}, {900, 600}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        GameObject& b = makeButton("B", root(), {200, 100}, {0, 0}, clicks);
        down(c.path.front().x, c.path.front().y);
        // Sends just the points between press and release. A path of two points makes no drag call
        // at all, and comparing i + 1 avoids subtracting from an unsigned size.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) drag(c.path[i].x, c.path[i].y);
        up(c.path.back().x, c.path.back().y);
        EXPECT_EQ(clicks, c.clicks);
        // Earlier buttons stay in the scene, so each is made inactive to leave the next case only
        // its own button to hit.
        b.setActive(false);
    }
}

TEST_F(EventSystemTest, DragThresholdScalesWithTheScreen) {
    ui().setScreenSize({2560, 1440});  // 2 pixels per unit: the threshold is 20 px
    int clicks = 0;
    makeButton("B", root(), {200, 100}, {0, 0}, clicks);
    down(1280, 720);
    // 15 pixels would be a drag on a 1280x720 screen but is under the 20 needed here, so the
    // release clicks.
    drag(1295, 720);
    up(1295, 720);
    EXPECT_EQ(clicks, 1);
    down(1280, 720);
    // 21 pixels passes the scaled threshold. The release is back on the press point, so only the
    // drag can be what stops the click.
    drag(1301, 720);
    up(1280, 720);
    EXPECT_EQ(clicks, 1);
}

// The rectangle is closed on all four sides: a point equal to x, y, xMax or yMax is a hit. The odd
// sizes, positions and screens give edges that floats cannot hold exactly, where the hit test and
// screenRectOf could round differently.
TEST_F(EventSystemTest, APointerExactlyOnAnEdgeHitsTheControl) {
    struct Case {
        Vec2 screen, size, pos;
    };
    const Case cases[] = {
        {{1280, 720}, {200, 100}, {0, 0}},
        {{1280, 720}, {133.3f, 77.7f}, {12.34f, -5.67f}},
        {{1920, 1080}, {133.3f, 77.7f}, {-301.9f, 200.1f}},
        {{1000, 700}, {61.1f, 43.3f}, {250.7f, -199.9f}},
        {{2340, 1080}, {171.9f, 91.3f}, {400.05f, 11.11f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.screen.x << "x" << c.screen.y << " size " << c.size.x << "," << c.size.y);
        ui().setScreenSize(c.screen);
        int clicks = 0;
        GameObject& b = makeButton("Edge", root(), c.size, c.pos, clicks);
        // The screen size has just changed and the button is new, so the layout has to run before
        // its rectangle is read.
        ui().updateLayout();
        const ScreenRect r = screenRectOf(b);
        const Vec2 mid = r.center();
        // Three points on the far edges and three on the near ones, corners included. Each is
        // tapped once, which gives the 6 clicks expected below.
        const Vec2 onEdges[] = {{r.xMax(), mid.y}, {mid.x, r.yMax()}, {r.xMax(), r.yMax()},
                                {r.x, mid.y},      {mid.x, r.y},      {r.x, r.y}};
        for (Vec2 p : onEdges) {
            EXPECT_EQ(ui().raycast(p), &b) << p.x << "," << p.y;
            EXPECT_EQ(tap(p.x, p.y), &b) << p.x << "," << p.y;
        }
        EXPECT_EQ(clicks, 6);
        const float big = 1e9f;
        // nextafter gives the very next float beyond the edge, so a hit test with even the
        // smallest tolerance would fail here.
        const Vec2 justOutside[] = {{std::nextafter(r.xMax(), big), mid.y},
                                    {mid.x, std::nextafter(r.yMax(), big)},
                                    {std::nextafter(r.x, -big), mid.y},
                                    {mid.x, std::nextafter(r.y, -big)}};
        for (Vec2 p : justOutside) EXPECT_EQ(ui().raycast(p), nullptr) << p.x << "," << p.y;
        b.setActive(false);
        engine_.destroy(b);
        engine_.frame(Engine::kFixedDelta);
    }
}

TEST_F(EventSystemTest, AMoveOfExactlyTheThresholdStartsADragAndJustUnderDoesNot) {
    struct Case {
        Vec2 screen;
        Vec2 press;
        Vec2 direction;  // unit: a move of the threshold is exact in this direction
    };
    const Case cases[] = {
        {{1280, 720}, {640, 360}, {1, 0}},
        {{1280, 720}, {640.3f, 359.7f}, {0, -1}},
        {{2560, 1440}, {1280.1f, 720.9f}, {-1, 0}},
        {{1920, 1080}, {960.7f, 540.2f}, {0, 1}},
        {{1920, 1080}, {961, 541}, {0.6f, 0.8f}},
        {{1000, 700}, {500.45f, 350.55f}, {1, 0}},
        {{2340, 1080}, {1170.2f, 540.6f}, {-0.8f, 0.6f}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Presses all over the screen, where rounding of the positions differs.
    for (int i = 0; i < 200; ++i) {
        // The screen alternates with a period of 2 and the direction with a period of 5, so ten
        // cases in a row cover every pairing of the two.
        const Vec2 screen = i % 2 ? Vec2{1920, 1080} : Vec2{1280, 720};
        const Vec2 press{100.0f + static_cast<float>(i) * 8.37f,
                         100.0f + static_cast<float>(i) * 2.91f};
        const Vec2 directions[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0.6f, 0.8f}};
        all.push_back({screen, press, directions[i % 5]});
    }
    for (const Case& c : all) {
        for (const bool under : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << c.screen.x << "x" << c.screen.y << " from " << c.press.x << ","
                         << c.press.y << (under ? " just under" : " exactly"));
            ui().setScreenSize(c.screen);
            int clicks = 0;
            // Larger than any screen used, so every press lands on it. With i = 198 the press is
            // at x of about 1757, past the right edge of the 1280 screen but inside the button,
            // which reaches to 2640.
            GameObject& b = makeButton("Drag", root(), {4000, 3000}, {0, 0}, clicks);
            auto& rec = b.addComponent<Recorder>();
            ui().updateLayout();
            // The threshold in pixels, as the screen's scale makes it.
            const float threshold =
                ui().dragThreshold() * canvasScaleFor(c.screen, {1280, 720}, 0.5f);
            // On 1920x1080 the scale is 1.5, so the threshold is 15 pixels and the short move is
            // 14.99. The gap of 0.01 is far wider than the float rounding of positions of this
            // size, so the two cases cannot merge.
            const float distance = under ? threshold - 0.01f : threshold;
            const Vec2 to = c.press + c.direction * distance;
            down(c.press.x, c.press.y);
            // One move carries the whole distance, so a move that starts a drag must deliver both
            // begin and drag by itself.
            drag(to.x, to.y);
            up(to.x, to.y);
            // Press and release go to the button; the drag to the recorder.
            const Names expected = under ? Names{} : Names{"begin", "drag", "end"};
            EXPECT_EQ(rec.names(), expected);
            EXPECT_EQ(clicks, under ? 1 : 0);
            // The 207 cases run twice each in one scene, so each button is retired before the next
            // one is made.
            b.setActive(false);
            engine_.destroy(b);
            engine_.frame(Engine::kFixedDelta);
        }
    }
}

// The tint is read right after each call with no frame between, so the look must change inside the
// event or setter itself.
TEST_F(EventSystemTest, PressedLookWhilePressedAndDisabledLook) {
    int clicks = 0;
    GameObject& b = makeButton("B", root(), {200, 100}, {0, 0}, clicks);
    Button& button = *b.getComponent<Button>();
    Image& img = *b.getComponent<Image>();
    EXPECT_EQ(img.stateTint(), button.colors().normal);
    down(640, 360);
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(img.stateTint(), button.colors().pressed);
    up(640, 360);
    EXPECT_EQ(img.stateTint(), button.colors().normal);
    EXPECT_EQ(clicks, 1);
    button.setInteractable(false);
    EXPECT_EQ(img.stateTint(), button.colors().disabled);
    // A press on a disabled button must neither mark it pressed nor replace the disabled tint.
    down(640, 360);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(img.stateTint(), button.colors().disabled);
    up(640, 360);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(clickButton(b));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressCapturesHandlersForDragAndRelease) {
    GameObject& area = make("JoyStick", root(), {400, 400}, {-400, -100});
    // Gives the area a picture of its own, so it can be hit where the knob does not cover it.
    area.addComponent<Image>();
    Recorder& rec = area.addComponent<Recorder>();
    GameObject& knob = makeImage("Knob", area.transform(), {50, 50});  // handlers found upwards
    (void)knob;
    // The area's centre is at (640 - 400, 360 - 100) = (240, 260), which the knob covers. The knob
    // has no handlers, so the press is given to its parent and the parent is what down returns.
    EXPECT_EQ(down(240, 260), &area);
    // (5, 2) from the press is about 5.4 pixels, under the threshold of 10, so nothing is logged
    // for this move.
    drag(245, 262);   // under the threshold: no drag yet
    drag(300, 300);   // begins
    drag(1000, 700);  // far outside the area: still captured
    up(1000, 700);
    // The release is delivered before the end of the drag, so a handler sees up while its drag has
    // not yet been ended.
    EXPECT_EQ(rec.names(), (Names{"down", "begin", "drag", "drag", "up", "end"}));
    EXPECT_EQ(rec.log[0].data.position, (Vec2{240, 260}));
    // The delta runs from the previous move, even one too small to start a drag: (300 - 245, 300 -
    // 262) = (55, 38). It is not the distance from the press, which would be (60, 40).
    EXPECT_EQ(rec.log[2].data.delta, (Vec2{55, 38}));
    EXPECT_EQ(rec.log[3].data.position, (Vec2{1000, 700}));
    EXPECT_EQ(rec.log[3].data.pressPosition, (Vec2{240, 260}));
    EXPECT_TRUE(rec.log[3].data.dragging);
}

TEST_F(EventSystemTest, OnePressPerFinger) {
    GameObject& a = makeImage("A", root(), {200, 200}, {-300, 0});
    GameObject& b = makeImage("B", root(), {200, 200}, {300, 0});
    Recorder& ra = a.addComponent<Recorder>();
    Recorder& rb = b.addComponent<Recorder>();
    down(340, 360, 0);
    down(940, 360, 1);
    // Releasing finger 1 must leave finger 0's press alone: A has logged no up yet, and gets it
    // only from its own release below.
    up(940, 360, 1);
    EXPECT_EQ(ra.names(), (Names{"down"}));
    EXPECT_EQ(rb.names(), (Names{"down", "up"}));
    EXPECT_EQ(rb.log[0].data.finger, 1);
    EXPECT_EQ(up(340, 360, 0), &a);
    EXPECT_EQ(ra.names(), (Names{"down", "up"}));
    // The press ended with the release above, so this finger has no target even though it is still
    // over A.
    EXPECT_EQ(drag(340, 360, 0), nullptr);  // no press: nothing
    EXPECT_EQ(up(340, 360, 3), nullptr);
}

// The threshold is measured from the press, not from the last move: a finger that creeps in
// moves each under the threshold still starts a drag, and the release is then no click.
TEST_F(EventSystemTest, ADragCreepingInSmallMovesStartsOnceItIsFarEnoughFromThePress) {
    int clicks = 0;
    GameObject& b = makeButton("B", root(), {200, 100}, {0, 0}, clicks);
    Recorder& rec = b.addComponent<Recorder>();
    // These two checks tie the moves below to the threshold: one step of 6 must fall short of it
    // and the total of 18 must reach it. If the default changes beyond that, the test stops here
    // instead of failing oddly later.
    ASSERT_LT(6, ui().dragThreshold());
    ASSERT_GE(18, ui().dragThreshold());
    down(640, 360);
    for (float x : {646.0f, 652.0f, 658.0f}) drag(x, 360);
    up(658, 360);
    // The button takes the press and release; the drag reaches the other handlers.
    ASSERT_EQ(rec.names(), (Names{"begin", "drag", "drag", "end"}));
    // At a threshold of 10 the first move is 6 away and gives nothing, the second is 12 away and
    // begins the drag, and the third only adds a drag.
    EXPECT_EQ(rec.log[0].data.position, (Vec2{652, 360}));
    EXPECT_EQ(clicks, 0);
}

// A second press of a finger still held (a lost release) ends the old press without a click;
// only the new press's release clicks.
TEST_F(EventSystemTest, APressOfAFingerStillHeldEndsTheOldPressWithoutAClick) {
    int clicks = 0;
    makeButton("B", root(), {200, 100}, {0, 0}, clicks);
    EXPECT_NE(down(640, 360), nullptr);
    // There is no up before this, so finger 0 is pressed twice. The point is still on the button,
    // where a real release would have clicked.
    down(650, 365);
    EXPECT_EQ(clicks, 0);
    up(650, 365);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, QueuedEventsAreRoutedInTheInputPhase) {
    int clicks = 0;
    makeButton("B", root(), {200, 100}, {0, 0}, clicks);
    // pushPointer only queues, so the count stays 0 until a frame runs. Press and release then
    // arrive in one frame and must be routed in order for the click to happen.
    ui().pushPointer({PointerPhase::Down, 0, 640, 360});
    ui().pushPointer({PointerPhase::Up, 0, 640, 360});
    EXPECT_EQ(clicks, 0);
    engine_.stepFrames(1);
    EXPECT_EQ(clicks, 1);
}

// Under covers x 540 to 740, Panel 640 to 740 and Over 665 to 715. The tap at 690 is inside all
// three and goes to the last drawn, while 560 is inside Under alone.
TEST_F(EventSystemTest, TopmostGraphicWins) {
    int under = 0, over = 0;
    makeButton("Under", root(), {200, 100}, {0, 0}, under);
    GameObject& panel = makeImage("Panel", root(), {100, 100}, {50, 0});  // later sibling
    makeButton("Over", panel.transform(), {50, 50}, {0, 0}, over);        // its child
    tap(690, 360);
    EXPECT_EQ(over, 1);
    tap(660, 390);  // on the panel, off its button: the panel takes the hit, nothing clicks
    tap(560, 360);  // only the lower button here
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
}

TEST_F(EventSystemTest, BackdropBlocksButtonsUnderIt) {
    int clicks = 0;
    GameObject& b = makeButton("Play", root(), {200, 100}, {0, 0}, clicks);
    // Anchors from {0, 0} to {1, 1} with no size of its own stretch the backdrop over the whole
    // canvas. It is also a later sibling than the button, so it lies above it.
    GameObject& backdrop = make("Backdrop", root(), {}, {}, {0, 0}, {1, 1});
    Image& img = backdrop.addComponent<Image>();
    img.setColor({0, 0, 0, 0.5f});
    // Being half transparent makes no difference to hits: the backdrop takes the tap all the same.
    EXPECT_EQ(tap(640, 360), &backdrop);
    EXPECT_EQ(clicks, 0);
    // clickButton goes through the hit test at the button's centre, so it refuses a button that a
    // player could not reach there.
    EXPECT_FALSE(clickButton(b));
    EXPECT_EQ(clicks, 0);

    img.setRaycastTarget(false);  // a picture that does not take hits lets them through
    EXPECT_TRUE(clickButton(b));
    EXPECT_EQ(clicks, 1);
    img.setRaycastTarget(true);
    backdrop.setActive(false);
    EXPECT_TRUE(clickButton(b));
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ClickButtonRefusesInactiveAndNonButtons) {
    int clicks = 0;
    GameObject& panel = make("Panel", root(), {400, 400});
    GameObject& b = makeButton("B", panel.transform(), {200, 100}, {0, 0}, clicks);
    GameObject& plain = makeImage("Plain", root(), {10, 10}, {500, 0});
    EXPECT_FALSE(clickButton(plain));
    // Here the parent is inactive and the button itself is untouched, so the refusal must look up
    // the hierarchy.
    panel.setActive(false);
    EXPECT_FALSE(clickButton(b));
    panel.setActive(true);
    // Only the component is disabled. The object and its picture stay active, so the button's own
    // state has to be checked as well.
    b.getComponent<Button>()->setEnabled(false);
    EXPECT_FALSE(clickButton(b));
    b.getComponent<Button>()->setEnabled(true);
    EXPECT_TRUE(clickButton(b));
    EXPECT_EQ(clicks, 1);
    // Off screen: nothing is hit at its centre.
    rectTransformOf(b).setAnchoredPosition({5000, 0});
    EXPECT_FALSE(clickButton(b));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, GroupOpacity) {
    int clicks = 0;
    GameObject& panel = makeImage("Panel", root(), {600, 400});
    CanvasGroup& group = panel.addComponent<CanvasGroup>();
    GameObject& inner = make("Inner", panel.transform(), {400, 300});
    CanvasGroup& innerGroup = inner.addComponent<CanvasGroup>();
    GameObject& b = makeButton("B", inner.transform(), {200, 100}, {0, 0}, clicks);
    b.getComponent<Image>()->setColor({1, 1, 1, 0.8f});

    // Nested groups multiply: 0.5 * 0.5 = 0.25 for what is inside Inner, while Panel itself sees
    // only its own 0.5.
    group.setAlpha(0.5f);
    innerGroup.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(effectiveGroupAlpha(b), 0.25f);
    EXPECT_FLOAT_EQ(*describeUiObject(inner).alpha, 0.25f);
    EXPECT_FLOAT_EQ(*describeUiObject(panel).alpha, 0.5f);
    const ui::DrawList& list = ui().buildDrawList();
    // Inner carries a group but no picture, so only Panel and the button produce quads, parent
    // first.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_FLOAT_EQ(std::get<ui::Quad>(list.commands[0]).color.a, 0.5f);
    // The button's own alpha is multiplied by the group's: 0.8 * 0.25 = 0.2.
    EXPECT_FLOAT_EQ(std::get<ui::Quad>(list.commands[1]).color.a, 0.8f * 0.25f);

    // The button's own setting is not changed. isInteractable also takes in the groups above it,
    // so turning the group back on restores the button.
    innerGroup.setInteractable(false);
    EXPECT_FALSE(b.getComponent<Button>()->isInteractable());
    EXPECT_FALSE(clickButton(b));
    tap(640, 360);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(*describeUiObject(b).interactable, false);
    innerGroup.setInteractable(true);

    // A group that does not block raycasts lets taps reach what is under it.
    int underClicks = 0;
    GameObject& under = makeButton("Under", root(), {100, 100}, {0, 0}, underClicks);
    under.transform().setSiblingIndex(0);  // drawn first, under the panel
    tap(640, 360);
    EXPECT_EQ(clicks, 1);
    // Set on the outer group alone, this reaches the button two levels down although the inner
    // group still has its own setting.
    group.setBlocksRaycasts(false);
    tap(640, 360);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(underClicks, 1);
    // Under's centre is covered by the panel, so this succeeds only because hits now pass through
    // the group.
    EXPECT_TRUE(clickButton(under));
    EXPECT_EQ(underClicks, 2);
}

// The viewport covers x 540 to 740 and the button 720 to 820, so only the strip from 720 to 740
// can be hit. The tap at 720 is right on the button's edge, which counts as inside.
TEST_F(EventSystemTest, MaskClipsHits) {
    int clicks = 0;
    GameObject& view = make("Viewport", root(), {200, 200});
    view.addComponent<RectMask>();
    GameObject& b = makeButton("B", view.transform(), {100, 100}, {130, 0}, clicks);
    tap(750, 360);  // on the button but outside the viewport
    EXPECT_EQ(clicks, 0);
    // The button's centre is at x 770, outside the viewport, so the hit there is clipped away
    // although part of the button shows.
    EXPECT_FALSE(clickButton(b));
    tap(720, 360);  // inside both
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TargetDestroyedDuringPressIsHarmless) {
    int clicks = 0;
    GameObject& b = makeButton("B", root(), {200, 100}, {0, 0}, clicks);
    down(640, 360);
    // The press is still held when its target goes. From here on b must not be used, and the
    // router must drop the target as well: the release returns null.
    engine_.destroy(b);
    drag(700, 360);
    EXPECT_EQ(up(700, 360), nullptr);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, ListenerExceptionIsLoggedAndOthersRun) {
    std::vector<std::string> lines;
    int id = Log::addSink([&](const LogLine& l) { lines.push_back(l.text); });
    int clicks = 0;
    GameObject& b = makeImage("B", root(), {200, 100});
    Button& button = b.addComponent<Button>();
    // The throwing listener is added first, so the count of 1 shows that the exception did not
    // stop the one after it.
    button.onClick().addListener([] { throw std::runtime_error("boom"); });
    button.onClick().addListener([&] { ++clicks; });
    EXPECT_TRUE(clickButton(b));
    // The sink writes into a local vector, so it must be removed before the test ends.
    Log::removeSink(id);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

TEST_F(EventSystemTest, HigherSortOrderCanvasIsHitFirst) {
    int low = 0, high = 0;
    // Both buttons sit at the centre and Low is created last, so creation order would favour Low.
    // The canvas order decides before that.
    GameObject& other = engine_.createObject("Overlay");
    other.addComponent<Canvas>().setSortOrder(5);
    makeButton("High", other.transform(), {200, 200}, {}, high);
    makeButton("Low", root(), {200, 200}, {}, low);
    tap(640, 360);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    // The order is changed with no frame or layout call before the next tap, so it must take
    // effect at once.
    other.getComponent<Canvas>()->setSortOrder(-1);
    tap(640, 360);
    EXPECT_EQ(low, 1);
}

// Fields that do not apply stay empty instead of getting a default: a button without a group
// reports no alpha, and an object without a UI rectangle reports no screenRect.
TEST_F(EventSystemTest, DescribeReportsUiFields) {
    int clicks = 0;
    GameObject& b = makeButton("B", root(), {200, 100}, {100, 50}, clicks);
    GameObject& text = make("T", b.transform(), {100, 40});
    text.addComponent<RtlTextLabel>().setText("سلام 12");
    UiObjectFields f = describeUiObject(b);
    EXPECT_EQ(f.interactable, true);
    EXPECT_FALSE(f.text);
    EXPECT_FALSE(f.value);
    EXPECT_FALSE(f.alpha);
    ASSERT_TRUE(f.screenRect);
    // The centre is at (640 + 100, 360 + 50) = (740, 410), and taking off half the size gives the
    // corner (640, 360).
    expectRect(*f.screenRect, {640, 360, 200, 100});
    EXPECT_EQ(describeUiObject(text).text, "سلام 12");
    UiObjectFields none = describeUiObject(engine_.createObject("Plain"));
    EXPECT_FALSE(none.screenRect);
}

}  // namespace
}  // namespace engine::testing
