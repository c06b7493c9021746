// A phone's screen through the driver: at 2400 x 1080 with a 120-pixel display cutout on the
// left, every control of every scene and panel lies clear of it; at a phone's density every
// control's touch target is at least 48 dp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "automation_driver.h"
#include "driver_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game_runtime.h"
#include "prefs_commands.h"
#include "support/temp_folder.h"
#include "ui_commands.h"

using engine::Json;

namespace {

constexpr double kWidth = 2400, kHeight = 1080, kCutout = 120;

class SafeArea : public pondrel_test::DriverFixture {
  protected:
    void start(const char* scene, const char* safeArea, int dpi = 160) {
        std::vector<std::string> args = {"--headless", "--automation",     "--size",
                                         "2400x1080",  "--seed",           "4",
                                         "--dpi",      std::to_string(dpi)};
        if (*safeArea) args.insert(args.end(), {"--safe-area", safeArea});
        pondrel::Options options = pondrel::parseOptions(args);
        options.startScene = scene;
        launch("pondrel-safe-area", options);
        ask(R"({"cmd":"step","frames":2})");
    }
    void click(const std::string& name) {
        EXPECT_TRUE(ask(R"({"cmd":"click","name":")" + name + R"("})").at("clicked").asBool())
            << name;
        ask(R"({"cmd":"advance","seconds":1})");
    }
    /// Names of the controls (buttons, sliders, dropdowns, text) on screen that reach into the
    /// cutout, and how many controls on screen were looked at.
    std::pair<std::vector<std::string>, int> intoTheCutout() {
        std::vector<std::string> into;
        int seen = 0;
        const Json list = ask(R"({"cmd":"objects"})").at("objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& o = list[i];
            if (!o.contains("screenRect")) continue;
            bool control = o.contains("interactable") || o.contains("text");
            if (!control) continue;
            const Json& r = o.at("screenRect");
            double x = r[0].asDouble(), y = r[1].asDouble(), w = r[2].asDouble(),
                   h = r[3].asDouble();
            bool onScreen = x + w > 0 && x < kWidth && y + h > 0 && y < kHeight && w > 0 && h > 0;
            if (!onScreen) continue;  // a hidden panel, slid out of view
            ++seen;
            if (x < kCutout - 0.01) into.push_back(o.at("name").asString());
        }
        return {into, seen};
    }
    void acceptPrivacy() {
        ask(R"({"cmd":"advance","seconds":1})");
        click("PrivacyAcceptButton");
    }
};

TEST_F(SafeArea, WithoutTheInsetTheLeftEdgeHoldsControls) {
    // The check below means something: with no inset, Home and the HUD use the left edge.
    start("Home", "");
    acceptPrivacy();
    EXPECT_FALSE(intoTheCutout().first.empty());
    TearDown();
    start("Game", "");
    EXPECT_FALSE(intoTheCutout().first.empty());
}

TEST_F(SafeArea, EveryControlOfEveryScreenIsClearOfALeftCutout) {
    struct Screen {
        const char* scene;
        std::vector<const char*> clicks;  ///< buttons pressed to open it
        bool privacy;                     ///< Home's first-launch dialog answered first
    };
    const Screen screens[] = {
        {"Home", {}, false},  // the privacy dialog
        {"Home", {}, true},
        {"Home", {"ShopButton"}, true},
        {"Home", {"ShopButton", "ShopTabHearts"}, true},
        {"Home", {"OtherAppsButton"}, true},
        {"Game", {}, false},
        {"Game", {"PauseButton"}, false},
        {"Game", {"Escape"}, false},  // the pause overlay
        {"SkinManager", {}, false},
        {"SkinManager", {"SkinPanelToggle"}, false},
        {"Setting", {}, false},
    };
    for (const Screen& s : screens) {
        std::string what = s.scene;
        for (const char* c : s.clicks) what += std::string(" > ") + c;
        SCOPED_TRACE(what);
        start(s.scene, "120,0,0,0");
        ask(R"({"cmd":"advance","seconds":1})");
        if (s.privacy) acceptPrivacy();
        for (const char* c : s.clicks) {
            if (std::string(c) == "Escape") {
                ask(R"({"cmd":"key","key":"Escape","phase":"press"})");
                ask(R"({"cmd":"step","frames":1})");
                continue;
            }
            if (ask(R"({"cmd":"objects","name":")" + std::string(c) + R"("})").at("objects").size())
                click(c);
        }
        auto [into, seen] = intoTheCutout();
        EXPECT_GT(seen, 3);
        EXPECT_TRUE(into.empty()) << "into the cutout: " << ::testing::PrintToString(into);
        TearDown();
    }
}

TEST_F(SafeArea, AtAPhonesDensityEveryTouchTargetIsAtLeast48Dp) {
    constexpr int kDpi = 480;  // 3 pixels per dp: 144 pixels
    for (const char* scene : {"Home", "Game", "Setting", "SkinManager"}) {
        SCOPED_TRACE(scene);
        start(scene, "120,0,0,0", kDpi);
        ask(R"({"cmd":"advance","seconds":1})");
        auto& ui = runtime_->engine().system<engine::EventSystem>();
        ui.updateLayout();
        int buttons = 0;
        for (const engine::UiHitEntry& hit : ui.hitList()) {
            engine::Graphic* g = hit.graphic.get();
            if (!g || !g->gameObject().getComponent<engine::Button>()) continue;
            ++buttons;
            EXPECT_GE(hit.rect.width, 48.0f * kDpi / 160 - 0.01f) << g->gameObject().name();
            EXPECT_GE(hit.rect.height, 48.0f * kDpi / 160 - 0.01f) << g->gameObject().name();
        }
        EXPECT_GT(buttons, 0);
        TearDown();
    }
}

TEST_F(SafeArea, ASmallButtonIsHitJustBeyondWhatIsDrawnOfIt) {
    start("Home", "120,0,0,0", 480);
    acceptPrivacy();
    click("ShopButton");
    Json close = ask(R"({"cmd":"objects","name":"ShopCloseButton"})").at("objects")[0];
    const Json& r = close.at("screenRect");
    double w = r[2].asDouble(), h = r[3].asDouble();
    ASSERT_LT(w, 144) << "drawn smaller than 48 dp";
    // A finger 4 pixels right of the drawn edge, inside the 48-dp target.
    double x = r[0].asDouble() + w + 4, y = r[1].asDouble() + h / 2;
    std::string at = "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
    Json down = ask(R"({"cmd":"pointer","phase":"down",)" + at + "}");
    ask(R"({"cmd":"pointer","phase":"up",)" + at + "}");
    ASSERT_TRUE(down.at("target").isString()) << down.dump();
    EXPECT_EQ(down.at("target").asString(), "ShopCloseButton");
}

}  // namespace
