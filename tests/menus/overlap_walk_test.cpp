// The overlap walk: every scene and panel, in both languages, at 4:3, 16:9 and 20:9, lays its
// controls out side by side (no two siblings overlap unless one is the other's backdrop) and
// wholly on screen. The rule itself is checked against a planted overlap.
#include "engine/i18n/localization.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/result_dialog_panel.h"
#include "game/gameplay/game_controller.h"
#include "menu_fixture.h"
#include "overlap_check.h"

namespace menus_test {
namespace {

/// Drawn over the controls on purpose: the markers point at enemies in the world beyond the
/// screen's edge, and a confirmation floats over the screen for a moment.
const std::vector<std::string> kOverlays = {"OffscreenMarkers", "ToastHost"};

struct WalkCase {
    const char* language;
    int width;
    int height;
};

class OverlapWalkTest : public MenuTest, public ::testing::WithParamInterface<WalkCase> {
  protected:
    void start(const char* scene) {
        const WalkCase& c = GetParam();
        makeEngine({float(c.width), float(c.height)});
        e().system<engine::Localization>().loadLanguage(std::string_view(c.language));
        e().loadScene(scene);
        step(1);
        seconds(0.8);
    }
    void expectNoOverlap(const std::string& where) {
        for (const OverlapFault& f : findOverlaps(e(), kOverlays, {"AdBannerStrip"})) {
            ADD_FAILURE() << where << ": " << f.text;
        }
    }
};

TEST_P(OverlapWalkTest, HomeScreenAndEveryPanel) {
    start("Home");
    expectNoOverlap("home, privacy gate");
    ASSERT_TRUE(click("PrivacyAcceptButton"));
    seconds(0.8);
    expectNoOverlap("home");

    ASSERT_TRUE(click("ShopButton"));
    seconds(0.8);
    expectNoOverlap("shop, coin packs");
    ASSERT_TRUE(click("ShopTabVideos"));
    seconds(0.8);
    expectNoOverlap("shop, videos");
    ASSERT_TRUE(click("ShopTabHearts"));
    seconds(0.8);
    expectNoOverlap("shop, hearts");
    component<game::ResultDialogPanel>("ResultDialogPanel").showPanel({"shop_convert_failed"});
    seconds(0.8);
    expectNoOverlap("shop, result message");
    ASSERT_TRUE(click("ResultCloseButton"));
    seconds(0.8);
    ASSERT_TRUE(click("ShopCloseButton"));
    seconds(0.8);

    ASSERT_TRUE(click("OtherAppsButton"));
    seconds(0.8);
    expectNoOverlap("other apps");
}

TEST_P(OverlapWalkTest, SkinsAndSettings) {
    start("SkinManager");
    expectNoOverlap("skins");
    start("Setting");
    expectNoOverlap("settings");
}

TEST_P(OverlapWalkTest, PlayPauseAndGameOver) {
    engine::PlayerPrefs::setInt("isFirst", 0);
    engine::PlayerPrefs::setInt("Accept_Private_Policy", 1);
    start("Game");
    expectNoOverlap("before the first move");
    // The first touch on the stick starts the game.
    const WalkCase& c = GetParam();
    auto& ui = e().system<engine::EventSystem>();
    const float x = c.width * 0.2f, y = c.height * 0.35f;
    ui.pushPointer({engine::PointerPhase::Down, 0, x, y});
    step(1);
    ui.pushPointer({engine::PointerPhase::Drag, 0, x + 60, y + 40});
    step(10);
    ui.pushPointer({engine::PointerPhase::Up, 0, x + 60, y + 40});
    step(1);
    expectNoOverlap("playing");
    ASSERT_TRUE(click("PauseButton"));
    seconds(0.3);
    expectNoOverlap("paused");
    ASSERT_TRUE(click("PauseResumeButton"));
    seconds(2.5);
    expectNoOverlap("playing, wave banner");
    component<game::GameController>("GameController").gameOver();
    seconds(1.5);
    expectNoOverlap("game over");
}

INSTANTIATE_TEST_SUITE_P(Screens, OverlapWalkTest,
                         ::testing::Values(WalkCase{"fa", 1280, 720}, WalkCase{"fa", 1024, 768},
                                           WalkCase{"fa", 2400, 1080}, WalkCase{"en", 1280, 720},
                                           WalkCase{"en", 1024, 768}, WalkCase{"en", 2400, 1080}),
                         [](const auto& info) {
                             return std::string(info.param.language) + "_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The rule catches an overlap planted among the home screen's controls, and one half off the
// screen's edge.
TEST_F(MenuTest, OverlapWalkFindsAPlantedOverlap) {
    acceptedBefore();
    loadHome();
    seconds(0.8);
    ASSERT_TRUE(findOverlaps(e()).empty());
    engine::GameObject& play = object("PlayButton");
    engine::GameObject& planted = e().createObject("Planted", play.transform().parent());
    engine::RectTransform& r = engine::rectTransformOf(planted);
    r.setSizeDelta({200, 100});
    r.setAnchoredPosition({150, 80});  // over the play button's right edge
    planted.addComponent<engine::Image>().setColor({1, 0, 0, 1});
    auto faults = findOverlaps(e());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].text.find("PlayButton"), std::string::npos) << faults[0].text;
    EXPECT_NE(faults[0].text.find("Planted"), std::string::npos) << faults[0].text;

    r.setAnchoredPosition({-700, 300});  // half over the screen's top-left corner
    faults = findOverlaps(e());
    bool offScreen = false;
    for (const auto& f : faults) {
        offScreen = offScreen || (f.text.find("'Canvas/Planted'") != std::string::npos &&
                                  f.text.find("not wholly on screen") != std::string::npos);
    }
    EXPECT_TRUE(offScreen) << faults.size() << " faults, none about the planted control's edge";
}

}  // namespace
}  // namespace menus_test
