// The flow of the real game through the driver: ads that belong to the screen that asked for
// them, the grace after a continue, the rating prompt and the privacy gate, the pause overlay's
// settings, the start hint and notices at game over, and the settings' labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ads_commands.h"
#include "automation_driver.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/simulated_ad_network.h"
#include "engine/render/scene_components.h"
#include "engine/text/text_layout.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_label.h"
#include "game/state/cripto.h"
#include "game_runtime.h"
#include "platform_commands.h"
#include "prefs_commands.h"
#include "tests/support/temp_folder.h"
#include "ui_commands.h"

using engine::Json;

namespace {

// Holds a runtime and a driver that a test may start several times: launch() closes the previous
// pair and starts a new one on the same data folder, so preferences written in one launch are
// still there in the next. The helpers turn short calls into request lines, and ask() reports a
// request that is refused.
class FlowAutomation : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        dir_ = pondrel_test::makeTempFolder("pondrel-flow");
    }
    void TearDown() override {
        close();
        std::filesystem::remove_all(dir_);
        engine::Log::setStderrEnabled(true);
    }
    void close() {
        driver_.reset();
        runtime_.reset();
    }

    /// Starts the program on the test's data folder. `scene` empty: from the splash on.
    /// `before` runs once the runtime is made, before its first scene loads.
    void launch(std::uint64_t seed = 5, const std::string& scene = "",
                const std::function<void()>& before = {}) {
        // Ends the running program before a new one opens the same data folder. On the first
        // launch both pointers are empty and nothing happens.
        close();
        pondrel::Options options;
        options.headless = options.automation = true;
        options.dataDir = dir_;
        options.seed = seed;
        if (!scene.empty()) options.startScene = scene;
        auto services = std::make_unique<engine::RecordingPlatformServices>();
        const engine::RecordingPlatformServices& recorded = *services;
        runtime_ = std::make_unique<pondrel::GameRuntime>(options, std::move(services));
        driver_ = std::make_unique<pondrel::AutomationDriver>(runtime_->engine());
        pondrel::registerPlatformCommand(*driver_, recorded);
        pondrel::registerPrefsCommand(*driver_, runtime_->prefs());
        pondrel::registerUiCommands(*driver_, *runtime_);
        pondrel::registerAdsCommand(*driver_, runtime_->engine());
        // At this point the driver and its commands exist too, so the hook can set preferences and
        // the ad network's load time, and the first scene already finds them.
        if (before) before();
        runtime_->start();
    }
    /// A launch after the policy was accepted on an earlier one and the rating prompt declined
    /// for good; `more` runs before the first scene loads.
    void launchAccepted(std::uint64_t seed = 5, const std::string& scene = "",
                        double adLoadSeconds = 1, const std::function<void()>& more = {}) {
        // Capturing by reference works here because launch() calls the function before it returns,
        // while adLoadSeconds and more still exist.
        launch(seed, scene, [&] {
            runtime_->prefs().setInt("Accept_Private_Policy", 1);
            runtime_->prefs().setInt("Show_CommentOnStore", -1);
            network().settings().loadSeconds = adLoadSeconds;
            if (more) more();
        });
    }
    engine::SimulatedAdNetwork& network() {
        return dynamic_cast<engine::SimulatedAdNetwork&>(engine::adNetwork(e()));
    }
    engine::Engine& e() { return runtime_->engine(); }

    Json ask(const std::string& line) {
        Json a = Json::parse(driver_->handleLine(line));
        EXPECT_TRUE(a.at("ok").asBool()) << line << " -> " << a.dump();
        return a;
    }
    void advance(double seconds) {
        ask(R"({"cmd":"advance","seconds":)" + std::to_string(seconds) + "}");
    }
    void step(int frames = 1) { ask(R"({"cmd":"step","frames":)" + std::to_string(frames) + "}"); }
    std::string scene() { return ask(R"({"cmd":"state"})").at("scene").asString(); }
    double time() { return ask(R"({"cmd":"state"})").at("time").asDouble(); }
    // The filter is a piece of JSON placed after the command, such as "tag":"Enemy". With inactive
    // set, the line becomes {"cmd":"objects","tag":"Enemy","includeInactive":true}.
    std::vector<Json> objects(const std::string& filter, bool inactive = false) {
        Json list =
            ask(R"({"cmd":"objects",)" + filter + (inactive ? R"(,"includeInactive":true})" : "}"))
                .at("objects");
        std::vector<Json> out;
        for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i]);
        return out;
    }
    std::vector<Json> named(const std::string& name, bool inactive = false) {
        return objects(R"("name":")" + name + "\"", inactive);
    }
    Json object(const std::string& name, bool inactive = false) {
        auto list = named(name, inactive);
        EXPECT_EQ(list.size(), 1u) << name;
        return list.empty() ? Json() : list[0];
    }
    bool active(const std::string& name) {
        // Inactive objects are included in the search, so a hidden object and a missing one both
        // give false, without the failed expectation that object() would record.
        auto list = named(name, true);
        return !list.empty() && list[0].at("activeInHierarchy").asBool();
    }
    std::string text(const std::string& name) { return object(name).at("text").asString(); }
    bool click(const std::string& name) {
        return ask(R"({"cmd":"click","name":")" + name + R"("})").at("clicked").asBool();
    }
    Json ads(const std::string& args = "") {
        return ask(R"({"cmd":"ads")" + (args.empty() ? "" : "," + args) + "}");
    }
    /// Lets the splash run until the home screen is up.
    void untilHome() {
        // Steps frame by frame and stops at the first one on home; 600 frames are 10 s, the
        // longest the splash may take. The extra step at the end gives home a frame of its own.
        for (int i = 0; i < 600 && scene() != "Home"; ++i) step();
        ASSERT_EQ(scene(), "Home");
        step();
    }
    // Drops the 8 characters of the prefix, so "Score : 12" gives 12. std::stoi throws if no
    // number follows.
    int score() { return std::stoi(text("ScoreText").substr(std::string("Score : ").size())); }
    void touchStick() {
        Json pad = object("Pad").at("screenRect");
        std::string at = "\"x\":" + std::to_string(pad[0].asDouble() + pad[2].asDouble() / 2) +
                         ",\"y\":" + std::to_string(pad[1].asDouble() + pad[3].asDouble() / 2);
        ask(R"({"cmd":"pointer","phase":"down",)" + at + "}");
        ask(R"({"cmd":"pointer","phase":"up",)" + at + "}");
    }
    bool playing() { return !named("FireButton").empty(); }
    /// Frames until an enemy reaches the still player, calling `each` every frame; the game
    /// clock's seconds it took.
    double untilLost(double limit, const std::function<void()>& each = {}) {
        double from = time();
        // The limit is in seconds and the loop counts frames at 60 a second, so 120 allows 7,200.
        // The loop also ends when the limit is reached, so callers check playing() afterwards.
        for (int frame = 0; frame < limit * 60 && playing(); ++frame) {
            if (each) each();
            step();
        }
        return time() - from;
    }
    /// Planar distance from the player to its nearest enemy that has not burst.
    double nearestEnemy() {
        Json player = object("Player").at("position");
        // Stays infinite when there is no enemy left, which passes a check for a least distance.
        double best = std::numeric_limits<double>::infinity();
        for (const Json& enemy : objects(R"("tag":"Enemy")")) {
            bool burst = false;
            for (std::size_t i = 0; i < enemy.at("components").size(); ++i) {
                const Json& c = enemy.at("components")[i];
                // A disabled BoxCollider is how a burst enemy is told from a live one; its object
                // is still in the list.
                if (c.at("type").asString() == "BoxCollider") burst = !c.at("enabled").asBool();
            }
            if (burst) continue;
            const Json& p = enemy.at("position");
            // Places 0 and 2 are x and z; height is left out. Offsets of 3 and 4 give a distance
            // of 5.
            best = std::min(best, std::hypot(p[0].asDouble() - player[0].asDouble(),
                                             p[2].asDouble() - player[2].asDouble()));
        }
        return best;
    }

    std::filesystem::path dir_;
    std::unique_ptr<pondrel::GameRuntime> runtime_;
    std::unique_ptr<pondrel::AutomationDriver> driver_;
};

// --- ads belong to the screen that asked for them

TEST_F(FlowAutomation, ABannerThatLoadsAfterHomeIsLeftStaysHidden) {
    for (const char* leave : {"PlayButton", "SkinsButton", "SettingsButton"}) {
        SCOPED_TRACE(leave);
        launchAccepted(5, "", 3);  // the banner is still loading when the player leaves home
        untilHome();
        // Guards the setup: were the banner loaded already, the test would pass without trying a
        // late load.
        ASSERT_FALSE(ads().at("bannerLoaded").asBool());
        ASSERT_TRUE(click(leave));
        step();
        ASSERT_NE(scene(), "Home");
        // Four seconds outlast the 3 s load, so the banner arrives on the other screen.
        advance(4);
        Json state = ads();
        EXPECT_TRUE(state.at("bannerLoaded").asBool()) << "the load completed";
        EXPECT_FALSE(state.at("bannerShown").asBool()) << "but away from home it stays hidden";
        EXPECT_TRUE(named("AdBanner").empty());
        // Home again: the banner is back.
        ask(R"({"cmd":"load","scene":"Home"})");
        step(2);
        EXPECT_TRUE(ads().at("bannerShown").asBool()) << "home shows the loaded banner";
    }
}

TEST_F(FlowAutomation, ABannerAskedForAtTheGateDoesNotFollowThePlayerIntoAGame) {
    // The policy is not accepted beforehand, so the home screen opens under the gate. The 3 s load
    // is longer than the two waits of 0.6 s before play begins.
    launch(5, "", [&] { network().settings().loadSeconds = 3; });
    untilHome();
    advance(0.6);  // the policy slides in
    ASSERT_TRUE(click("PrivacyAcceptButton"));
    advance(0.6);
    ASSERT_TRUE(click("PlayButton"));
    step();
    ASSERT_EQ(scene(), "Game");
    advance(4);
    EXPECT_TRUE(ads().at("bannerLoaded").asBool());
    EXPECT_FALSE(ads().at("bannerShown").asBool());
}

TEST_F(FlowAutomation, AVideoAskedForAtHomeNeverPlaysOnTheNextScreen) {
    struct Case {
        const char* leave;
        const char* to;
    };
    for (Case c : {Case{"PlayButton", "Game"}, Case{"SkinsButton", "SkinManager"}}) {
        SCOPED_TRACE(c.to);
        launchAccepted(5, "", 3);  // no video is loaded yet when the player asks for one
        untilHome();
        std::string coins = text("BuyCoinText");
        ASSERT_FALSE(ads().at("videoLoaded").asBool());
        // No video is ready, so the click leaves a request waiting; leaving home has to drop it.
        ASSERT_TRUE(click("CoinVideoButton"));
        ASSERT_TRUE(click(c.leave));
        step();
        ASSERT_EQ(scene(), c.to);
        // Starts play, so that a video would interrupt a running game and not a waiting one.
        if (scene() == "Game") touchStick();
        advance(3);
        ASSERT_TRUE(ads().at("videoLoaded").asBool());
        // Reports an error while a loaded video is at hand. A request that was still waiting would
        // have its chance to show the video in the frames after it.
        ads(R"("error":"network lost")");
        step(3);
        EXPECT_FALSE(ads().at("videoShowing").asBool()) << "the request left with the home screen";
        EXPECT_TRUE(named("AdVideoOverlay").empty());
        if (scene() == "Game") {
            EXPECT_TRUE(playing());
        }
        ads(R"("error":"again")");
        step(3);
        EXPECT_FALSE(ads().at("videoShowing").asBool());
        ask(R"({"cmd":"load","scene":"Home"})");
        step();
        EXPECT_EQ(text("BuyCoinText"), coins) << "no coins from a video never shown";
    }
}

// Over the game-over panel there is no game to pause: the pause button goes with the joystick
// and the fire button, and comes back with them when a heart continues the game.
TEST_F(FlowAutomation, ThePauseButtonHidesAtGameOverAndReturnsWithAContinue) {
    // The value under Exilar is written through Cripto::EncryptText and not as plain text, so a
    // test that presets it must do the same.
    launchAccepted(4, "Game", 30,
                   [&] { runtime_->prefs().setString("Exilar", game::Cripto::EncryptText("2")); });
    step();
    touchStick();
    ASSERT_TRUE(active("PauseButton"));
    untilLost(120);
    ASSERT_FALSE(playing());
    EXPECT_FALSE(active("PauseButton"));
    advance(0.6);
    ASSERT_TRUE(click("HeartButton"));
    step();
    ASSERT_TRUE(playing());
    EXPECT_TRUE(active("PauseButton"));
}

TEST_F(FlowAutomation, AVideoAskedForOnTheGameOverPanelNeverPlaysOnceTheGameGoesOn) {
    // The seed and the 30 s load go together: the game has to be lost before the video is ready,
    // which the videoLoaded check below confirms. Another seed may need another load time.
    launchAccepted(4, "Game", 30,
                   [&] { runtime_->prefs().setString("Exilar", game::Cripto::EncryptText("2")); });
    step();
    touchStick();
    untilLost(120);
    ASSERT_FALSE(playing());
    advance(0.6);
    ASSERT_FALSE(ads().at("videoLoaded").asBool());
    ASSERT_TRUE(click("VideoButton"));  // the video is not loaded yet: the request waits
    ASSERT_TRUE(click("HeartButton"));  // and the player goes on with a heart instead
    step();
    ASSERT_TRUE(playing());
    // Paused, the game stands still while the video loads (the network's clock runs on).
    ask(R"({"cmd":"key","key":"Escape","phase":"press"})");
    step();
    ASSERT_TRUE(active("PauseOverlay"));
    // Looks once a second and gives up after 40, more than the 30 s the load takes.
    for (int i = 0; i < 40 && !ads().at("videoLoaded").asBool(); ++i) advance(1);
    ASSERT_TRUE(ads().at("videoLoaded").asBool());
    ads(R"("error":"network lost")");
    step(3);
    EXPECT_FALSE(ads().at("videoShowing").asBool()) << "no video over live play";
    EXPECT_TRUE(named("AdVideoOverlay").empty());
    ASSERT_TRUE(click("PauseResumeButton"));
    step();
    EXPECT_TRUE(playing());
}

TEST_F(FlowAutomation, AnErrorDuringAVideoKeepsItsRewardAndTheRewardComesOnce) {
    launchAccepted();
    untilHome();
    advance(2);
    ASSERT_TRUE(ads().at("videoLoaded").asBool());
    int coins = std::stoi(text("BuyCoinText"));
    ASSERT_TRUE(click("CoinVideoButton"));
    step();
    ASSERT_TRUE(ads().at("videoShowing").asBool());
    // The error concerns the next load and arrives while this video is playing; it must neither
    // end the video nor pay out the reward early.
    ads(R"("error":"next load failed")");
    step(3);
    EXPECT_TRUE(ads().at("videoShowing").asBool()) << "the error does not end the video";
    EXPECT_EQ(std::stoi(text("BuyCoinText")), coins);
    ads(R"("close":true)");
    step(3);
    // The balance after the reward is kept as the new mark, since the error that follows must not
    // pay a second time.
    int rewarded = std::stoi(text("BuyCoinText"));
    EXPECT_GT(rewarded, coins) << "watched to its end: rewarded";
    ads(R"("error":"late")");
    step(3);
    EXPECT_EQ(std::stoi(text("BuyCoinText")), rewarded) << "rewarded once";
}

// --- the grace after a continue

TEST_F(FlowAutomation, AContinueStandingStillSurvivesTwoSecondsForEverySeed) {
    // One seed could pass by a lucky placing of the enemies, so the same steps are repeated for
    // seeds 1 to 6.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        launchAccepted(seed, "Game", 1, [&] {
            runtime_->prefs().setString("Exilar", game::Cripto::EncryptText("3"));
        });
        step();
        touchStick();
        untilLost(120);
        ASSERT_FALSE(playing()) << "an enemy should have reached the still player";
        advance(0.6);
        ASSERT_TRUE(click("HeartButton"));
        step();
        ASSERT_TRUE(playing());
        EXPECT_GE(nearestEnemy(), 4.0) << "enemies by the player were set back";

        // The player blinks and cannot be caught for two seconds.
        engine::GameObject* player = e().find("Player");
        ASSERT_NE(player, nullptr);
        // The pointers are gathered once and used across the frames below, which relies on the
        // player and its children not being destroyed meanwhile.
        auto renderers = player->getComponentsInChildren<engine::MeshRenderer>();
        ASSERT_FALSE(renderers.empty());
        bool hidden = false;
        double from = time();
        // Stops 0.05 s, or 3 frames, short of the two seconds, so that rounding of frame times
        // cannot push the last check past the grace.
        while (time() - from < 1.95) {
            step();
            ASSERT_TRUE(playing()) << "lost after " << time() - from << " s of the grace";
            // Remembers whether a renderer was off in at least one frame; a blink has it on in
            // others, so a single look would prove nothing.
            for (auto* r : renderers) hidden = hidden || !r->enabled();
        }
        EXPECT_TRUE(hidden) << "the grace is shown by a blink";
        advance(0.2);
        for (auto* r : renderers) EXPECT_TRUE(r->enabled()) << "shown again after the grace";

        // Then enemies catch the still player again as before.
        untilLost(60);
        EXPECT_FALSE(playing()) << "after the grace the player can be lost";
    }
}

// --- the rating prompt and the privacy gate

TEST_F(FlowAutomation, TheRatingPromptWaitsForThePolicyAndIsModal) {
    // launch() and not launchAccepted(), because that helper accepts the policy and declines the
    // prompt, which would leave nothing to test.
    launch();
    untilHome();
    advance(0.6);
    // Asks for the height afresh on each call, since loading the scene builds the panel again. A
    // value above 500 is taken as parked off the screen.
    auto promptY = [&] { return object("CommentOnStorePanel").at("localPosition")[1].asDouble(); };
    // Home starts under the gate count for nothing.
    for (int start = 0; start < 6; ++start) {
        // Six starts are one more than the five that bring the prompt up after the acceptance, so
        // starts wrongly counted under the gate would show it here.
        ask(R"({"cmd":"load","scene":"Home"})");
        advance(0.6);
        EXPECT_GT(promptY(), 500) << "start " << start << ": no prompt under the gate";
        EXPECT_FALSE(active("RateBackdrop"));
    }
    // A null type means the key has no value: the countdown has not even begun.
    Json countdown = ask(R"({"cmd":"prefs","get":"Show_CommentOnStore"})");
    EXPECT_TRUE(countdown.at("type").isNull()) << "nothing counted before the policy";

    ASSERT_TRUE(click("PrivacyAcceptButton"));
    advance(0.6);
    EXPECT_GT(promptY(), 500) << "not asked the moment the policy is accepted";
    int starts = 0;
    while (promptY() > 500 && starts < 10) {
        ask(R"({"cmd":"load","scene":"Home"})");
        advance(0.6);
        ++starts;
    }
    EXPECT_EQ(starts, 5) << "the fifth home start after the acceptance asks";
    ASSERT_TRUE(active("RateBackdrop"));
    // The backdrop has to cover the 1280 x 720 screen, or buttons beneath could still be reached
    // at an uncovered edge.
    Json dim = object("RateBackdrop").at("screenRect");
    EXPECT_DOUBLE_EQ(dim[2].asDouble(), 1280);
    EXPECT_DOUBLE_EQ(dim[3].asDouble(), 720);
    for (const char* beneath : {"ExitButton", "SkinsButton", "PlayButton", "ShopButton"}) {
        EXPECT_FALSE(click(beneath)) << beneath << " is behind the prompt";
    }
    EXPECT_EQ(scene(), "Home");
    // ExitButton was among the ones clicked, so a press that got through the backdrop would show
    // as a quit.
    EXPECT_EQ(ask(R"({"cmd":"platform"})").at("quit").asInt(), 0);
    ASSERT_TRUE(click("RateLaterButton"));
    advance(0.6);
    EXPECT_FALSE(active("RateBackdrop"));
    EXPECT_TRUE(click("SkinsButton")) << "answered: the screen takes touches again";
}

// --- pause, settings and back

TEST_F(FlowAutomation, SettingsFromThePauseOverlayReturnToThePausedGame) {
    launch(7, "Game");
    step();
    touchStick();
    advance(3.2);
    for (int shot = 0; shot < 3; ++shot) ASSERT_TRUE(click("FireButton"));
    step();
    // From here to the player's position, a picture of the game is taken; the same values are
    // compared after the visit to the settings.
    int before = score();
    std::string bullets = text("BulletText");
    std::size_t enemies = objects(R"("tag":"Enemy")").size();
    std::size_t shots = objects(R"("tag":"Bullet")").size();
    ASSERT_GT(shots, 0u);
    Json player = object("Player").at("position");

    ask(R"({"cmd":"key","key":"Escape","phase":"press"})");
    step();
    ASSERT_TRUE(active("PauseOverlay"));
    ASSERT_TRUE(click("PauseSettingsButton"));
    step(2);
    EXPECT_EQ(scene(), "Game") << "the game stays while the settings show";
    ASSERT_TRUE(active("EffectSlider"));
    EXPECT_FALSE(click("PauseResumeButton")) << "the settings cover the pause card";
    // The label shows ten times the slider's level: 3 gives 30, while the preference checked
    // further down holds 3.
    Json slid = ask(R"({"cmd":"slider","name":"MusicSlider","value":3})");
    EXPECT_DOUBLE_EQ(slid.at("value").asDouble(), 3);
    EXPECT_EQ(text("MusicText"), "30");
    advance(2);
    EXPECT_FALSE(click("FireButton")) << "nothing of the game under the settings";

    ASSERT_TRUE(click("BackButton"));
    step();
    EXPECT_EQ(scene(), "Game");
    EXPECT_FALSE(active("EffectSlider"));
    EXPECT_TRUE(active("PauseOverlay")) << "back to the paused game";
    EXPECT_EQ(score(), before);
    EXPECT_EQ(text("BulletText"), bullets);
    EXPECT_EQ(objects(R"("tag":"Enemy")").size(), enemies);
    EXPECT_EQ(objects(R"("tag":"Bullet")").size(), shots);
    EXPECT_EQ(object("Player").at("position").dump(), player.dump());
    EXPECT_EQ(ask(R"({"cmd":"prefs","get":"SoundView_Music"})").at("value").asInt(), 3);

    ASSERT_TRUE(click("PauseResumeButton"));
    // A little over a second of play brings one point; a game that had been started anew would not
    // carry the earlier score on.
    advance(1.05);
    EXPECT_EQ(score(), before + 1) << "the same game goes on";
}

// --- the start hint and the notice at game over

TEST_F(FlowAutomation, TheStartHintSaysEnemiesComeAndHidesAtGameOver) {
    launch(3, "Game");
    step();
    Json hint = object("StartHintText");
    EXPECT_EQ(hint.at("textKey").asString(), "game_start_hint");
    // It promises no wait: it says enemies ("دشمن") are coming.
    EXPECT_NE(hint.at("text").asString().find("دشمن"), std::string::npos)
        << hint.at("text").asString();
    ASSERT_TRUE(active("StartHint"));
    untilLost(120);  // an idle player: the enemies walk from the start
    ASSERT_FALSE(playing());
    EXPECT_EQ(score(), 0);
    EXPECT_FALSE(active("StartHint")) << "no hint over the game-over panel";
}

TEST_F(FlowAutomation, TheOutOfBulletsNoticeHidesAtGameOver) {
    launch(3, "Game");
    step();
    touchStick();
    bool shown = false;
    untilLost(120, [&] {
        click("FireButton");  // past the last bullet, each press shows the notice again
        // Collected over the frames, because the notice need not be visible in the last one.
        shown = shown || active("NoBulletsNotice");
    });
    ASSERT_FALSE(playing());
    // Without this the last check would also pass in a game where the notice never appeared.
    ASSERT_TRUE(shown);
    step();
    EXPECT_FALSE(active("NoBulletsNotice")) << "no notice over the game-over panel";
}

// --- settings labels and the skin choice

TEST_F(FlowAutomation, AVolumeLabelShowsTheSlidersClampedLevel) {
    launchAccepted(5, "Setting");
    // The levels are out of range on both sides, 15 above the top of 10 and -3 below 0. The scene
    // is loaded again afterwards, so that it reads them as it opens.
    ask(R"({"cmd":"prefs","set":"SoundView_Effect","int":15})");
    ask(R"({"cmd":"prefs","set":"SoundView_Music","int":-3})");
    ask(R"({"cmd":"load","scene":"Setting"})");
    step();
    // The label is the clamped level times ten: 15 becomes 10 and shows 100, -3 becomes 0 and
    // shows 0.
    EXPECT_EQ(text("EffectText"), "100");
    EXPECT_EQ(object("EffectSlider").at("value").asDouble(), 10);
    EXPECT_EQ(text("MusicText"), "0");
    EXPECT_EQ(object("MusicSlider").at("value").asDouble(), 0);
}

TEST_F(FlowAutomation, OnlyTheSkinManagerStoresTheChosenSkin) {
    launchAccepted(5, "SkinManager");
    step();
    ASSERT_TRUE(click("SkinButton2"));
    step();
    EXPECT_EQ(ask(R"({"cmd":"prefs","get":"SkinId"})").at("value").asInt(), 2);
    // Without the skin manager a tap on the list moves its mark and stores nothing.
    engine::GameObject* manager = e().find("SkinManager");
    ASSERT_NE(manager, nullptr);
    // The step after destroy() lets the removal take effect before the next tap.
    e().destroy(*manager);
    step();
    ASSERT_TRUE(click("SkinButton1"));
    step();
    EXPECT_EQ(ask(R"({"cmd":"prefs","get":"SkinId"})").at("value").asInt(), 2);
}

// --- the direction of a paragraph

TEST_F(FlowAutomation, AnEnglishParagraphReadsLeftToRightAndAPersianOneRightToLeft) {
    struct Case {
        int language;  // the position in the language list: fa, en
        engine::TextDirection direction;
    };
    for (Case c : {Case{1, engine::TextDirection::LeftToRight},
                   Case{0, engine::TextDirection::RightToLeft}}) {
        SCOPED_TRACE(c.language);
        launchAccepted(5, "Home", 1,
                       [&] { runtime_->prefs().setInt("DefualtLanguage", c.language); });
        step();
        e().system<engine::EventSystem>().buildDrawList();
        engine::GameObject* body = e().find("CommentOnStorePanelText");
        ASSERT_NE(body, nullptr);
        auto* label = body->getComponent<engine::TextLabel>();
        ASSERT_NE(label, nullptr);
        auto layout = label->layout();
        ASSERT_TRUE(layout);
        ASSERT_FALSE(layout->lines.empty()) << label->text();
        EXPECT_EQ(layout->direction, c.direction);
        // Glyph order on every line: in reading order, left to right for English (a full stop
        // ends the last line on its right), right to left for Persian.
        for (const engine::LineMetrics& line : layout->lines) {
            EXPECT_EQ(line.direction, c.direction);
            // A copy of this line's slice, from firstGlyph for glyphCount glyphs, so that sorting
            // leaves the layout as it is.
            std::vector<engine::PositionedGlyph> glyphs(
                layout->glyphs.begin() + line.firstGlyph,
                layout->glyphs.begin() + line.firstGlyph + line.glyphCount);
            // Puts the glyphs in the order they stand on the screen, left to right, whatever order
            // the layout stores them in.
            std::sort(glyphs.begin(), glyphs.end(),
                      [](const auto& a, const auto& b) { return a.x < b.x; });
            // cluster is the place in the text a glyph comes from. Going left to right on the
            // screen it rises for English, as in 0, 1, 2, and falls for Persian, as in 2, 1, 0.
            // Equal neighbours pass, because several glyphs can come from one place.
            for (std::size_t i = 1; i < glyphs.size(); ++i) {
                if (c.direction == engine::TextDirection::LeftToRight) {
                    EXPECT_LE(glyphs[i - 1].cluster, glyphs[i].cluster) << label->text();
                } else {
                    EXPECT_GE(glyphs[i - 1].cluster, glyphs[i].cluster) << label->text();
                }
            }
        }
        if (c.direction == engine::TextDirection::LeftToRight) {
            EXPECT_LT(layout->lines[0].x, 1.0f) << "starts at the left edge";
        }
    }
}

}  // namespace
