// The splash, the home screen, the privacy gate and the rating prompt through the real scenes.
#include <fstream>

#include "engine/platform/simulated_ad_network.h"
#include "game/menus/comment_on_store_panel.h"
#include "game/menus/global_private_policy.h"
#include "game/menus/home_events_listener.h"
#include "game/menus/result_dialog_panel.h"
#include "game/menus/storage_notice.h"
#include "game/state/cripto.h"
#include "menu_fixture.h"

namespace menus_test {
namespace {

using HomeTest = MenuTest;

// Drives the menu scenes as a player would: a test builds an engine with the fixture, presses
// buttons by object name, runs frames, then reads back preferences, labels, positions and the
// recorded platform calls. What must survive a launch lives in the preferences store, so stored
// values are set before the home scene loads and restart() reopens that store under a new engine.
// Recorded platform calls do not carry over, because makeEngine() replaces the recorder. The names
// listed here are the controls that stay hidden until the policy is accepted.
const std::vector<std::string> kGated = {"PlayButton", "SkinsButton",      "SettingsButton",
                                         "ShopButton", "HeartVideoButton", "CoinVideoButton"};

// Time runs at 60 frames a second, and the splash needs 1.5 + 1 = 2.5 s, or 150 frames. The checks
// bracket that: 1 + 90 + 54 = 145 frames is still the splash, and 12 more, 157, is the home scene.
TEST_F(HomeTest, SplashGrowsForOneAndAHalfSecondsWaitsOneAndLoadsHome) {
    makeEngine();
    e().loadScene("Splash");
    step(1);
    EXPECT_LT(object("Splash").transform().localScale().x, 0.3f);
    seconds(1.5);
    EXPECT_FLOAT_EQ(object("Splash").transform().localScale().x, 1.0f) << "grown in 1.5 s";
    seconds(0.9);
    EXPECT_EQ(e().activeSceneName(), "Splash") << "still waiting out its second";
    seconds(0.2);
    EXPECT_EQ(e().activeSceneName(), "Home");
    EXPECT_NE(anyObject("AdsManager"), nullptr) << "the splash made the persistent services";
}

TEST_F(HomeTest, FirstLaunchShowsThePolicyAndHidesTheGatedControls) {
    loadHome();
    // 0.6 s is 36 frames, enough for the slide to end. An earlier check would read a position on
    // the way.
    seconds(0.6);
    EXPECT_NEAR(localY("PrivacyDialog"), 0, 1e-3) << "the dialog slid in";
    EXPECT_TRUE(active("PrivacyBackdrop"));
    for (const auto& name : kGated) EXPECT_FALSE(active(name)) << name;
    EXPECT_TRUE(active("ShareButton")) << "not every control is gated";
}

TEST_F(HomeTest, AcceptingOpensTheGateForGoodEvenWhenPressedTwice) {
    loadHome();
    seconds(0.6);
    ASSERT_TRUE(click("PrivacyAcceptButton"));
    // click() ran one frame after the first press, so the dialog is still moving here and its
    // button can still be pressed. The second press must neither undo the acceptance nor send the
    // dialog somewhere else.
    EXPECT_TRUE(engine::clickButton(object("PrivacyAcceptButton"))) << "a second press mid-slide";
    seconds(0.6);
    EXPECT_EQ(engine::PlayerPrefs::getInt("Accept_Private_Policy", 0), 1);
    EXPECT_FALSE(active("PrivacyBackdrop"));
    EXPECT_NEAR(localY("PrivacyDialog"), -900, 1e-3) << "slid back to its hidden place";
    for (const auto& name : kGated) EXPECT_TRUE(active(name)) << name;

    // The store is closed and opened again from its file, so the gate can know of the acceptance
    // through the saved value alone.
    restart();
    seconds(0.6);
    EXPECT_NEAR(localY("PrivacyDialog"), -900, 1e-3) << "no dialog once accepted";
    for (const auto& name : kGated) EXPECT_TRUE(active(name)) << name;
}

TEST_F(HomeTest, PolicyLinkOpensThePageAndKeepsTheGate) {
    loadHome();
    seconds(0.6);
    ASSERT_TRUE(click("PrivacyLinkButton"));
    // An ASSERT, since reading element 0 of an empty list below would be undefined behaviour.
    ASSERT_EQ(services_.opened().size(), 1u);
    EXPECT_EQ(services_.opened()[0], settings_.privacyPolicyUrl);
    EXPECT_NEAR(localY("PrivacyDialog"), 0, 1e-3);
    for (const auto& name : kGated) EXPECT_FALSE(active(name)) << name;
}

// Tries a plain http page, two other schemes, https with no host and a host with a space in it.
// The action is called directly with the address swapped each time, and each refusal must leave
// one log line, five in all.
TEST_F(HomeTest, PolicyAddressThatIsNotHttpsIsNotOpened) {
    loadHome();
    auto& gate = component<game::GlobalPrivatePolicy>("PrivacyGate");
    for (const char* url : {"http://falvin.ir/privacy", "javascript:alert(1)", "file:///etc/passwd",
                            "https://", "https://a b"}) {
        gate.urlPrivatePolicy = url;
        gate.openPrivatePolicyLink();
    }
    EXPECT_TRUE(services_.opened().empty());
    EXPECT_EQ(logLines("policy address refused"), 5);
}

// The counts expected after one press of an exit button. The test presses two such buttons, so it
// expects these numbers first and then their doubles.
struct ExitCase {
    bool android;
    int quits;
    int backgrounds;
};

class ExitTest : public MenuTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, ExitQuitsOffAndroidAndSendsToBackgroundOnIt) {
    loadHome();
    // Set after loadHome(), because makeEngine() assigns a new recorder and would wipe an earlier
    // setting.
    services_.setAndroid(GetParam().android);
    seconds(0.6);
    ASSERT_TRUE(click("PrivacyExitButton"));
    EXPECT_EQ(services_.quitCount(), GetParam().quits);
    EXPECT_EQ(services_.backgroundCount(), GetParam().backgrounds);
    EXPECT_NEAR(localY("PrivacyDialog"), 0, 1e-3) << "leaving changes nothing of the gate";
    EXPECT_EQ(engine::PlayerPrefs::getInt("Accept_Private_Policy", 0), 0);

    // This blocked press must count for nothing. The totals below come from the policy's exit
    // button and, after the acceptance, the home screen's own: 1 + 1 on the platform's path and 0
    // on the other.
    EXPECT_FALSE(click("ExitButton")) << "the policy's backdrop covers the home screen";
    ASSERT_TRUE(click("PrivacyAcceptButton"));
    // The acceptance is one frame old here, so the backdrop must let presses through at once and
    // not when the dialog has finished sliding.
    ASSERT_TRUE(click("ExitButton"));
    EXPECT_EQ(services_.quitCount(), 2 * GetParam().quits);
    EXPECT_EQ(services_.backgroundCount(), 2 * GetParam().backgrounds);
}

INSTANTIATE_TEST_SUITE_P(Platforms, ExitTest,
                         ::testing::Values(ExitCase{false, 1, 0}, ExitCase{true, 0, 1}),
                         [](const auto& info) {
                             return info.param.android ? "Android" : "Desktop";
                         });

TEST_F(HomeTest, FirstLaunchGrantsTenCoinsAndSevenHeartsOnce) {
    loadHome();
    EXPECT_EQ(decrypted("Coin"), "10");
    EXPECT_EQ(decrypted("Exilar"), "7");
    // The fallback of 1 makes a missing key fail this check, so the flag must really have been
    // written as 0.
    EXPECT_EQ(engine::PlayerPrefs::getInt("isFirst", 1), 0);
    EXPECT_EQ(text("BuyCoinText"), "10");
    EXPECT_EQ(text("txtHeart"), "7");

    // Amounts that differ from the grant, so a second grant would show as 10 and 7 in place of 3
    // and 1.
    storeCoins(3);
    storeHearts(1);
    restart();
    EXPECT_EQ(decrypted("Coin"), "3") << "no second grant";
    EXPECT_EQ(decrypted("Exilar"), "1");
    EXPECT_EQ(text("BuyCoinText"), "3");
    EXPECT_EQ(text("txtHeart"), "1");
}

TEST_F(HomeTest, AnUnreadableBalanceShowsAsUnknownAndTheOtherOneStillShows) {
    struct Case {
        const char* key;
        const char* coinText;
        const char* heartText;
    };
    for (const Case& c : {Case{"Coin", "?", "7"}, Case{"Exilar", "10", "?"}}) {
        SCOPED_TRACE(c.key);
        // Both balances are written afresh in each round. Otherwise the coin text damaged in the
        // first round would still be unreadable in the second, which expects 10 coins.
        acceptedBefore(10, 7);
        engine::PlayerPrefs::setString(c.key, "not a cipher text");
        restart();
        EXPECT_EQ(text("BuyCoinText"), c.coinText);
        EXPECT_EQ(text("txtHeart"), c.heartText);
        EXPECT_TRUE(active("PlayButton")) << "the screen started whole";
    }
}

TEST_F(HomeTest, ADamagedSaveIsToldOnHomeOnceAndTheValuesAreBack) {
    acceptedBefore(240, 9);
    restart();  // a sound start: the backup copy holds the balances
    ASSERT_EQ(component<game::StorageNotice>("StorageNotice").shownKey(), "");
    // The engine goes first, then the binding, then the store, so that nothing holds the file open
    // or writes to it while it is being overwritten.
    engine_.reset();
    engine::PlayerPrefs::bind(nullptr);
    prefs_.reset();
    std::ofstream(dir_ / "prefs.sqlite", std::ios::binary | std::ios::trunc)
        << std::string(8192, 'G');
    // SQLite keeps recent writes in the -wal file and its index in -shm. With both gone, the
    // balances cannot come back from there and have to come from the backup copy.
    std::filesystem::remove(dir_ / "prefs.sqlite-wal");
    std::filesystem::remove(dir_ / "prefs.sqlite-shm");
    restart();
    EXPECT_EQ(text("BuyCoinText"), "240");
    EXPECT_EQ(text("txtHeart"), "9");
    EXPECT_EQ(component<game::StorageNotice>("StorageNotice").shownKey(), "storage_lost")
        << "nothing of the file itself could be read";
    EXPECT_TRUE(active("StorageNoticePanel"));
    seconds(game::StorageNotice::kShowSeconds + 0.5);
    EXPECT_FALSE(active("StorageNoticePanel")) << "it hides by itself";
    // loadHome() and not restart(): a new engine over the store that was already recovered, where
    // the notice must stay empty.
    loadHome();
    EXPECT_EQ(component<game::StorageNotice>("StorageNotice").shownKey(), "") << "told once";
}

// The cast to a reference throws std::bad_cast if the engine runs another ad network, so a wrong
// setup fails the test instead of giving a null pointer.
engine::SimulatedAdNetwork& network(engine::Engine& e) {
    return dynamic_cast<engine::SimulatedAdNetwork&>(engine::adNetwork(e));
}

TEST_F(HomeTest, NoBannerIsAskedForBeforeTheConsentAndOneRightAfterIt) {
    loadHome();
    auto& home = component<game::HomeEventsListener>("HomeEventsListener");
    // Two seconds is longer than the 1.5 s in which a banner comes up further down, so a request
    // made too early would have had time to show.
    seconds(2);
    EXPECT_EQ(home.bannerRequests(), 0);
    EXPECT_FALSE(network(e()).anyBannerLoaded()) << "no ad loaded before the policy is accepted";
    ASSERT_TRUE(click("PrivacyAcceptButton"));
    EXPECT_EQ(home.bannerRequests(), 1);
    // A second accept (the gate's action called again) is no new consent: no second request.
    component<game::GlobalPrivatePolicy>("PrivacyGate").acceptPrivatePolicy();
    EXPECT_EQ(home.bannerRequests(), 1);
    seconds(1.5);
    EXPECT_TRUE(network(e()).anyBannerShown());
}

TEST_F(HomeTest, BannerIsAskedForAtTheStartOnceAcceptedAndHidesAwayFromHome) {
    acceptedBefore();
    loadHome();
    EXPECT_EQ(component<game::HomeEventsListener>("HomeEventsListener").bannerRequests(), 1);
    seconds(1.5);
    EXPECT_TRUE(network(e()).anyBannerShown());

    ASSERT_TRUE(click("PlayButton"));
    // The same engine is kept from here on, unlike after loadHome(). That is why the return to the
    // home scene can show the loaded banner within two frames, without the 1.5 s wait of a first
    // load.
    step(2);
    ASSERT_EQ(e().activeSceneName(), "Game");
    EXPECT_FALSE(network(e()).anyBannerShown()) << "the banner leaves with the home screen";

    e().loadScene("Home");
    step(2);
    EXPECT_TRUE(network(e()).anyBannerShown()) << "back home, the loaded banner is shown at once";
}

// The two literals join into one string, so the space that ends the first one is part of the
// expected text and separates the sentence from the link.
TEST_F(HomeTest, ShareOpensTheSheetWithTheExactTitleAndText) {
    acceptedBefore();
    loadHome();
    ASSERT_TRUE(click("ShareButton"));
    ASSERT_EQ(services_.shared().size(), 1u);
    EXPECT_EQ(services_.shared()[0].title, "Share As");
    EXPECT_EQ(services_.shared()[0].text,
              "ی بازی خیلی باحال پیدا کردم برو از کافه بازار دانلودش کن "
              "https://cafebazaar.ir/app/com.falvin.mossbeck");
}

TEST_F(HomeTest, SceneButtonsLoadTheirScenes) {
    acceptedBefore();
    const std::pair<const char*, const char*> cases[] = {
        {"PlayButton", "Game"}, {"SkinsButton", "SkinManager"}, {"SettingsButton", "Setting"}};
    for (auto [button, scene] : cases) {
        // A new engine for each button, so a round does not depend on the scene the last one ended
        // in.
        loadHome();
        engine::clickButton(object(button));
        step(2);
        if (e().hasScene(scene)) {
            EXPECT_EQ(e().activeSceneName(), scene) << button;
        } else {
            // A scene this build does not have yet: the load is asked for by its name.
            EXPECT_GE(logLines(scene), 1) << button;
        }
    }
}

// The prompt's countdown over eight starts of the home scene.
TEST_F(HomeTest, RatingPromptComesUpEveryFifthStart) {
    acceptedBefore();
    // The value left after each start. With nothing stored the first start leaves 4, and each
    // start takes one off until the fourth leaves 1. The fifth shows the prompt and puts 5 back,
    // so the sixth leaves 4 again.
    const int stored[] = {4, 3, 2, 1, 5, 4, 3, 2};
    for (int start = 0; start < 8; ++start) {
        restart();
        seconds(0.6);
        bool shown = start == 4;
        EXPECT_EQ(engine::PlayerPrefs::getInt("Show_CommentOnStore", 0), stored[start])
            << "start " << start + 1;
        // The panel rests at 1000 while hidden and at 0 while shown.
        EXPECT_NEAR(localY("CommentOnStorePanel"), shown ? 0 : 1000, 1e-3) << "start " << start + 1;
    }
    EXPECT_EQ(logLines("numberOfWaiting 5"), 2);
}

// What one answer leads to: the countdown it leaves, where 5 starts a new wait and -1 turns the
// prompt off, and whether the store page opens.
struct PromptCase {
    const char* button;
    int stored;
    bool opensStore;
};

class RatingPromptTest : public MenuTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(RatingPromptTest, AnswerSlidesThePromptAwayAndSetsTheCountdown) {
    acceptedBefore();
    // A stored 1 makes the coming start the one that shows the prompt, which saves running the
    // four starts before it.
    engine::PlayerPrefs::setInt("Show_CommentOnStore", 1);
    loadHome();
    seconds(0.6);
    ASSERT_NEAR(localY("CommentOnStorePanel"), 0, 1e-3);
    ASSERT_TRUE(click(GetParam().button));
    seconds(0.6);
    EXPECT_NEAR(localY("CommentOnStorePanel"), 1000, 1e-3);
    EXPECT_EQ(engine::PlayerPrefs::getInt("Show_CommentOnStore", 0), GetParam().stored);
    if (GetParam().opensStore) {
        ASSERT_EQ(services_.opened().size(), 1u);
        EXPECT_EQ(services_.opened()[0], "market://details?id=com.falvin.pondrel");
    } else {
        EXPECT_TRUE(services_.opened().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RatingPromptTest,
                         ::testing::Values(PromptCase{"RateYesButton", 5, true},
                                           PromptCase{"RateNeverButton", -1, false},
                                           PromptCase{"RateLaterButton", 5, false}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(HomeTest, NeverAgainStopsThePromptAndItsCountdownForGood) {
    acceptedBefore();
    engine::PlayerPrefs::setInt("Show_CommentOnStore", -1);
    // Six starts are more than a full countdown of five. If -1 were counted down like other
    // values, it would end at -7.
    for (int i = 0; i < 6; ++i) restart();
    seconds(0.6);
    EXPECT_EQ(engine::PlayerPrefs::getInt("Show_CommentOnStore", 0), -1);
    EXPECT_NEAR(localY("CommentOnStorePanel"), 1000, 1e-3);
}

// The id becomes part of the store address, so a character such as & would add a parameter to it,
// and a slash or a space would break it. yes() is called directly, without waiting for the prompt
// to come up.
TEST_F(HomeTest, RatingPackageThatIsNotAPackageIdIsNotOpened) {
    loadHome();
    auto& prompt = component<game::CommentOnStorePanel>("CommentOnStorePanel");
    for (const char* id : {"com.falvin.pondrel&x=1", "", "a/b", "com falvin"}) {
        prompt.packageName = id;
        prompt.yes();
    }
    EXPECT_TRUE(services_.opened().empty());
}

}  // namespace
}  // namespace menus_test

namespace menus_test {
namespace {

// The result panel waits above the screen and shows wholly on it at every phone shape, 4:3 to
// 21:9 (the canvas is taller than its 720 reference units at 4:3).
class ResultPanelPlaceTest : public MenuTest, public ::testing::WithParamInterface<engine::Vec2> {};

TEST_P(ResultPanelPlaceTest, HiddenAboveTheScreenAndWhollyOnItWhenShown) {
    const engine::Vec2 screen = GetParam();
    acceptedBefore();
    loadHome(screen);
    seconds(0.6);
    // Works out the rectangle anew at each call, because the panel moves between the checks.
    auto rect = [&] { return *engine::describeUiObject(object("ResultDialogPanel")).screenRect; };
    // Screen y grows upward and the rectangle's y is its lower edge. A lower edge at or above the
    // screen height means that no part of the panel is visible.
    EXPECT_GE(rect().y, screen.y) << "the hidden panel shows at the top";
    component<game::ResultDialogPanel>("ResultDialogPanel").showPanel({"shop_convert_success"});
    seconds(0.6);
    engine::ScreenRect shown = rect();
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.y + shown.height, screen.y);
}

// The shapes run from 4:3 (1024x768) through 5:3, 16:9 and 20:9 to about 21:9 (2560x1080), so both
// the tallest and the widest canvas are covered.
INSTANTIATE_TEST_SUITE_P(Screens, ResultPanelPlaceTest,
                         ::testing::Values(engine::Vec2{1024, 768}, engine::Vec2{1280, 720},
                                           engine::Vec2{800, 480}, engine::Vec2{2400, 1080},
                                           engine::Vec2{2560, 1080}));

}  // namespace
}  // namespace menus_test
