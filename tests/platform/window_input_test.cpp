// Window, context and input mapping on a real SDL video driver; events are pushed into SDL's
// queue as the system would deliver them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/sdl_platform_services.h"
#include "engine/platform/window.h"
#include "support/scoped_env.h"
#include "support/test_window.h"

namespace {

using namespace engine;

// The expected positions below follow from this size. Touches arrive as fractions of it, and y is
// turned to point up: a touch at (0.25, 0.25) lands at 100 and 300 - 75 = 225.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Opens a real window for each test and skips the test where there is no display. The helpers only
// put events into SDL's queue; nothing reaches the window's input until pumpEvents is called,
// which returns all that was queued as one frame.
class WindowInput : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setStderrEnabled(false);
        WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        std::string whyNot;
        window_ = test_support::openTestWindow(config, whyNot);
        if (!window_) GTEST_SKIP() << "no display: " << whyNot;
        window_->pumpEvents();  // drop the window's own start-up events
    }

    // The argument which names the device an event comes from. SDL_TOUCH_MOUSEID there marks a
    // mouse event that SDL made out of a touch.
    static void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                            Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // SDL reports the place and the movement separately, so a test has to keep xrel in step with
    // the change in x itself.
    static void mouseMove(int x, int y, int xrel, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = xrel;
        e.motion.which = which;
        SDL_PushEvent(&e);
    }
    // Positions and dx are fractions of the window from 0 to 1, with y pointing down, as SDL gives
    // them. The id is SDL's own and may be any number; the window maps it to a small finger id.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0,
                       SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.dx = dx;
        SDL_PushEvent(&e);
    }
    // A held key arrives as further down events with the repeat flag set, which is how tests tell
    // a new press from an old one.
    static void key(SDL_Keycode sym, bool repeat = false, bool up = false) {
        SDL_Event e{};
        e.type = up ? SDL_KEYUP : SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = up ? SDL_RELEASED : SDL_PRESSED;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Window> window_;
};

TEST_F(WindowInput, WindowHasAnEsContextAndTheAskedSize) {
    const GlContextInfo& info = window_->contextInfo();
    EXPECT_EQ(info.api, GlApi::Es);
    // Looks for a part of the text, because the driver adds its own details to the version string.
    EXPECT_NE(info.version.find("OpenGL ES 3"), std::string::npos) << info.version;
    EXPECT_FALSE(info.renderer.empty());
    EXPECT_EQ(window_->size(), (WindowSize{kWidth, kHeight}));
}

// A pixel is reported by its centre, with y up: (10, 20) becomes 10.5 and 300 - 20.5 = 279.5. The
// three moves with the button down become one drag at the last place, (30, 40), but the axis adds
// up all their movement: 2 + 3 + 15 = 20 pixels.
TEST_F(WindowInput, MouseBecomesFingerZeroWithYUpAndCoalescedDrags) {
    mouseMove(5, 5, 3);  // no button down: nothing, and no axis
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouseMove(12, 20, 2);
    mouseMove(15, 25, 3);
    mouseMove(30, 40, 15);
    mouseButton(SDL_MOUSEBUTTONUP, 30, 40);
    mouseMove(60, 40, 30);  // released: no axis
    InputFrame frame = window_->pumpEvents();
    std::vector<PointerEvent> want = {
        {PointerPhase::Down, 0, 10.5f, kHeight - 20.5f},
        {PointerPhase::Drag, 0, 30.5f, kHeight - 40.5f},
        {PointerPhase::Up, 0, 30.5f, kHeight - 40.5f},
    };
    EXPECT_EQ(frame.pointers, want);
    EXPECT_FLOAT_EQ(frame.mouseX, 20 * kMouseAxisPerPixel);
    EXPECT_FALSE(frame.quit);
    EXPECT_EQ(frame.backPresses, 0);
}

// SDL can make mouse events from touches and touches from the mouse. Taking both would count one
// press twice, so the made ones are dropped by their device id.
TEST_F(WindowInput, OtherButtonsAndMouseEventsMadeFromTouchesAreIgnored) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT);
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouseMove(20, 10, 10, SDL_TOUCH_MOUSEID);
    mouseButton(SDL_MOUSEBUTTONUP, 20, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouseButton(SDL_MOUSEBUTTONUP, 20, 10);                       // an up without a down
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID);  // touch made from the mouse
    InputFrame frame = window_->pumpEvents();
    EXPECT_TRUE(frame.pointers.empty());
    EXPECT_EQ(frame.mouseX, 0);
}

// Touch 501 gets finger 0 and 777 gets finger 1. Lifting 501 frees 0, which goes to 900, while 777
// keeps 1 throughout. A motion from an id that never went down has no finger and gives no event.
TEST_F(WindowInput, TouchesTakeTheLowestFreeFingerId) {
    finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 777, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 501, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 900, 1.0f, 0.0f);
    finger(SDL_FINGERMOTION, 777, 0.75f, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 999, 0.75f, 0.5f, 0.25f);  // never went down
    InputFrame frame = window_->pumpEvents();
    std::vector<PointerEvent> want = {
        {PointerPhase::Down, 0, 100, 225}, {PointerPhase::Down, 1, 200, 150},
        {PointerPhase::Up, 0, 100, 225},   {PointerPhase::Down, 0, 400, 300},
        {PointerPhase::Drag, 1, 300, 150},
    };
    EXPECT_EQ(frame.pointers, want);
    // Finger 1 is not the primary pointer once finger 0 is down again: no axis from it.
    EXPECT_EQ(frame.mouseX, 0);

    // With finger 0 lifted, finger 1 is the one left and now drives the axis: 0.05 of 400 is 20
    // pixels.
    finger(SDL_FINGERUP, 900, 1.0f, 0.0f);
    finger(SDL_FINGERMOTION, 777, 0.8f, 0.5f, 0.05f);
    frame = window_->pumpEvents();
    // The lift and the drag; checked before the axis.
    ASSERT_EQ(frame.pointers.size(), 2u);
    EXPECT_FLOAT_EQ(frame.mouseX, 0.05f * kWidth * kMouseAxisPerPixel);
}

// Escape and the system's back key both count as back presses and do not show up among the keys.
// The repeated Escape adds nothing, so the total is 2.
TEST_F(WindowInput, EscapeAndBackKeyAreBackPressesAndQuitIsReported) {
    key(SDLK_ESCAPE);
    key(SDLK_ESCAPE, true);  // held down: not a new press
    key(SDLK_AC_BACK);
    key(SDLK_a);
    InputFrame frame = window_->pumpEvents();
    EXPECT_EQ(frame.backPresses, 2);
    EXPECT_FALSE(frame.quit);
    EXPECT_EQ(frame.keys, (std::vector<KeyChange>{{"A", true}}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(window_->pumpEvents().quit);
    // A quit is reported by the pump that finds it and not again after that.
    EXPECT_FALSE(window_->pumpEvents().quit);
}

TEST_F(WindowInput, TheSystemsLifecycleEventsArriveInOrder) {
    // The reset sits between going to the background and coming back, so the test would notice
    // events being grouped by kind. A terminating event is passed on as it is and does not set
    // quit.
    const std::vector<std::pair<Uint32, AppEvent>> cases = {
        {SDL_APP_WILLENTERBACKGROUND, AppEvent::WillEnterBackground},
        {SDL_APP_DIDENTERBACKGROUND, AppEvent::DidEnterBackground},
        {SDL_RENDER_DEVICE_RESET, AppEvent::ContextLost},
        {SDL_APP_WILLENTERFOREGROUND, AppEvent::WillEnterForeground},
        {SDL_APP_DIDENTERFOREGROUND, AppEvent::DidEnterForeground},
        {SDL_APP_LOWMEMORY, AppEvent::LowMemory},
        {SDL_APP_TERMINATING, AppEvent::Terminating},
    };
    std::vector<AppEvent> expected;
    for (const auto& [type, event] : cases) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        expected.push_back(event);
    }
    InputFrame frame = window_->pumpEvents();
    EXPECT_EQ(frame.appEvents, expected);
    EXPECT_FALSE(frame.quit);
    EXPECT_TRUE(window_->pumpEvents().appEvents.empty());
}

TEST_F(WindowInput, KeysComeDownAndUpByNameWithoutRepeatsAndFocusLossIsReported) {
    key(SDLK_w);
    key(SDLK_w, true);
    key(SDLK_SPACE);
    key(SDLK_LEFT);
    key(SDLK_w, false, true);
    key(SDLK_ESCAPE, false, true);  // the back press is counted on the way down only
    InputFrame frame = window_->pumpEvents();
    // Changes to different keys stay in the order they came. The repeat of W is left out, and so
    // is the release of Escape.
    std::vector<KeyChange> want = {{"W", true}, {"Space", true}, {"Left", true}, {"W", false}};
    EXPECT_EQ(frame.keys, want);
    EXPECT_EQ(frame.backPresses, 0);
    EXPECT_FALSE(frame.focusLost);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // Window events share one type; this second field tells which kind it is.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    EXPECT_TRUE(window_->pumpEvents().focusLost);
    EXPECT_FALSE(window_->pumpEvents().focusLost);
}

TEST_F(WindowInput, AnUncoveredWindowAsksToBeDrawnAgainOnce) {
    // The exposure that comes with opening the window was already taken by the pump in SetUp.
    EXPECT_FALSE(window_->pumpEvents().exposed);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    EXPECT_TRUE(window_->pumpEvents().exposed);
    EXPECT_FALSE(window_->pumpEvents().exposed);
}

TEST_F(WindowInput, ResizeReportsTheNewPixelSize) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The event's own size fields stay zero here, so the size reported below has to come from the
    // window and not from the event.
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&e);
    InputFrame frame = window_->pumpEvents();
    ASSERT_TRUE(frame.resized.has_value());
    EXPECT_EQ(*frame.resized, window_->size());
    EXPECT_FALSE(window_->pumpEvents().resized.has_value());
}

TEST_F(WindowInput, SdlServicesCheckLinksCopySharesAndQuitThroughTheQueue) {
    std::vector<std::string> handed;
    // The callback takes the place of the system's link opener and notes what reaches it. Only a
    // link that passed the check may, so the two refused ones leave no trace in the list.
    SdlPlatformServices services(*window_, [&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    EXPECT_FALSE(services.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(services.openUrl("sh -c reboot"));
    EXPECT_TRUE(services.openUrl("market://details?id=com.example"));
    EXPECT_EQ(handed, std::vector<std::string>{"market://details?id=com.example"});

    ShareResult shared = services.share("Pondrel", "Score 12 https://example.org");
    if (shared == ShareResult::CopiedToClipboard) {
        char* text = SDL_GetClipboardText();
        // Just the text is copied, without the title.
        EXPECT_STREQ(text, "Score 12 https://example.org");
        SDL_free(text);
    } else {
        EXPECT_EQ(shared, ShareResult::Failed);  // a driver without a clipboard
    }

    EXPECT_NO_THROW(services.sendToBackground());
    EXPECT_FALSE(services.quitRequested());
    services.quit();
    EXPECT_TRUE(services.quitRequested());
    // The quit request travels through SDL's queue, so the window loop sees it like one from the
    // system.
    EXPECT_TRUE(window_->pumpEvents().quit);
}

TEST(WindowErrors, NoDisplayNamesTheHeadlessOption) {
    // Set before the window is made, since SDL reads the variable when its video part starts. A
    // driver name that does not exist makes the opening fail even on a machine with a display.
    pondrel_test::ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    try {
        Window window;
        ADD_FAILURE() << "a window opened without a video driver";
    } catch (const WindowError& e) {
        EXPECT_EQ(e.kind(), WindowError::Kind::NoDisplay);
        std::string message = e.what();
        EXPECT_NE(message.find("no display could be opened"), std::string::npos) << message;
        // The message has to tell the user what to do instead, so it must name the option.
        EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    }
}

}  // namespace
