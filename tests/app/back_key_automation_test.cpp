// The back key (Escape on the desktop, the phone's back button) through the driver and the real
// scenes: in play it pauses; over a dialog, a panel or an overlay it closes that one; on Home,
// with nothing open, it leaves the app as the exit button does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "automation_driver.h"
#include "driver_fixture.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/platform/platform_services.h"
#include "game_runtime.h"
#include "platform_commands.h"
#include "prefs_commands.h"
#include "support/temp_folder.h"
#include "ui_commands.h"

using engine::Json;

namespace {

// Adds to the base fixture a platform recorder that the tests can question, and helpers for
// reading the state the back key should change.
class BackKey : public pondrel_test::DriverFixture {
  protected:
    void start(const char* scene, bool android = false) {
        pondrel::Options options;
        options.seed = 31;
        options.startScene = scene;
        auto services = std::make_unique<engine::RecordingPlatformServices>();
        services->setAndroid(android);
        // The reference is taken before the pointer is moved away; it stays valid as long as the
        // runtime keeps the object, and the driver whose command uses it is destroyed before the
        // runtime in TearDown().
        const engine::RecordingPlatformServices& recorded = *services;
        launch("pondrel-back-key", options, std::move(services),
               [&] { pondrel::registerPlatformCommand(*driver_, recorded); });
        ask(R"({"cmd":"step","frames":2})");
    }
    // Returns whether the press was taken by something; the effect may need a frame or more to
    // show, so callers step before they look for it.
    bool back() {
        return ask(R"({"cmd":"key","key":"Escape","phase":"press"})").at("handled").asBool();
    }
    bool active(const std::string& name) {
        return ask(R"({"cmd":"objects","name":")" + name + R"("})").at("objects").size() == 1;
    }
    /// Whether some of the object's rectangle is on the 1280 x 720 screen (panels slide away).
    bool onScreen(const std::string& name) {
        Json list = ask(R"({"cmd":"objects","name":")" + name + R"("})").at("objects");
        if (list.size() != 1) return false;
        const Json& r = list[0].at("screenRect");
        // The rectangle is x, y, width, height. A panel parked at x = 1280 fails x < 1280, and one
        // at x = -400 with width 400 fails x + w > 0, so merely touching the edge counts as off
        // the screen.
        double x = r[0].asDouble(), y = r[1].asDouble(), w = r[2].asDouble(), h = r[3].asDouble();
        return x + w > 0 && x < 1280 && y + h > 0 && y < 720;
    }
    int platform(const char* field) { return int(ask(R"({"cmd":"platform"})").at(field).asInt()); }
    std::string scene() { return ask(R"({"cmd":"state"})").at("scene").asString(); }
    void click(const std::string& name) {
        EXPECT_TRUE(ask(R"({"cmd":"click","name":")" + name + R"("})").at("clicked").asBool())
            << name;
    }
    // Waits a second before the click for the dialog to be in place and a second after it for the
    // dialog to go.
    void acceptPrivacy() {
        ask(R"({"cmd":"advance","seconds":1})");
        click("PrivacyAcceptButton");
        ask(R"({"cmd":"advance","seconds":1})");
    }
};

TEST_F(BackKey, InPlayItPausesAndOverThePauseOverlayItResumes) {
    start("Game");
    EXPECT_TRUE(back());
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_TRUE(active("PauseOverlay"));
    // The overlay alone would not prove a pause; a time scale of 0 shows that game time stands
    // still.
    EXPECT_EQ(ask(R"({"cmd":"state"})").at("timeScale").asDouble(), 0.0);
    EXPECT_TRUE(back());
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_FALSE(active("PauseOverlay"));
    EXPECT_EQ(ask(R"({"cmd":"state"})").at("timeScale").asDouble(), 1.0);
    EXPECT_EQ(scene(), "Game");
}

TEST_F(BackKey, OverEachHomePanelItClosesThatPanelOnly) {
    start("Home");
    acceptPrivacy();
    // Each panel opened by its own button, then closed by back: Home stays, nothing quits.
    struct Case {
        const char* opener;
        const char* panel;
    };
    for (const Case& c :
         {Case{"ShopButton", "ShopPanel"}, Case{"OtherAppsButton", "OtherAppsPanel"}}) {
        click(c.opener);
        ask(R"({"cmd":"advance","seconds":1})");
        ASSERT_TRUE(onScreen(c.panel)) << c.panel;
        EXPECT_TRUE(back()) << c.panel;
        ask(R"({"cmd":"advance","seconds":1})");
        EXPECT_FALSE(onScreen(c.panel)) << c.panel;
        EXPECT_EQ(scene(), "Home");
        EXPECT_EQ(platform("quit"), 0) << c.panel;
    }
}

TEST_F(BackKey, OnHomeWithNothingOpenItLeavesTheAppAsTheExitButtonDoes) {
    for (bool android : {false, true}) {
        SCOPED_TRACE(android ? "Android: to the background" : "desktop: quit");
        start("Home", android);
        acceptPrivacy();
        EXPECT_TRUE(back());
        EXPECT_EQ(platform("quit"), android ? 0 : 1);
        EXPECT_EQ(platform("background"), android ? 1 : 0);
        EXPECT_EQ(scene(), "Home");
        // Ends this launch so that the next pass starts on a fresh folder with the policy
        // unanswered. The test framework calls TearDown() again after the test; that call finds
        // empty pointers and a folder already gone.
        TearDown();
    }
}

TEST_F(BackKey, OverTheUnansweredPrivacyDialogItLeavesAndNeverAcceptsIt) {
    start("Home");
    ask(R"({"cmd":"advance","seconds":1})");
    ASSERT_TRUE(onScreen("PrivacyDialog"));
    EXPECT_TRUE(back());
    EXPECT_EQ(platform("quit"), 1);
    ask(R"({"cmd":"advance","seconds":1})");
    EXPECT_TRUE(onScreen("PrivacyDialog")) << "the gate still waits for an answer";
    // Leaving must not count as accepting, so the play button of the home screen stays inactive.
    EXPECT_FALSE(active("PlayButton"));
}

TEST_F(BackKey, InTheMenuScenesItGoesBackHome) {
    for (const char* name : {"Setting", "SkinManager"}) {
        SCOPED_TRACE(name);
        start(name);
        EXPECT_TRUE(back());
        ask(R"({"cmd":"step","frames":2})");
        EXPECT_EQ(scene(), "Home");
        // Lets the next scene start from a new runtime and a new folder rather than from the home
        // screen reached here.
        TearDown();
    }
}

}  // namespace
