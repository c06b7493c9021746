/*
 * Plays the real game without a window through the JSON command lines a driver program would send,
 * and checks how ads change hearts, panels and the stored preferences. A command goes through the
 * driver to the runtime and comes back as a JSON reply, which the fixture's helpers check and
 * unpack. Game time moves only when a test asks for it with step or advance, so an effect that
 * arrives in the frame loop needs one of these before it can be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads_commands.h"
#include "automation_driver.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "game/state/cripto.h"
#include "game_runtime.h"
#include "prefs_commands.h"
#include "run_process.h"
#include "tests/support/temp_folder.h"
#include "ui_commands.h"

using engine::Json;

namespace {

/// The real runtime from the splash on, headless, with the driver's commands wired as the
/// program wires them.
class AdsAutomation : public ::testing::Test {
  protected:
    // The runtime comes first because the driver and its commands are built on its engine and
    // preferences. The commands are registered before start(), and the fixed seed keeps the
    // engine's random draws the same from run to run.
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        dir_ = pondrel_test::makeTempFolder("pondrel-ads");
        pondrel::Options options;
        options.headless = options.automation = true;
        options.dataDir = dir_;
        options.seed = 5;
        runtime_ = std::make_unique<pondrel::GameRuntime>(
            options, std::make_unique<engine::RecordingPlatformServices>());
        driver_ = std::make_unique<pondrel::AutomationDriver>(runtime_->engine());
        pondrel::registerPrefsCommand(*driver_, runtime_->prefs());
        pondrel::registerUiCommands(*driver_, *runtime_);
        pondrel::registerAdsCommand(*driver_, runtime_->engine());
        runtime_->start();
    }
    void TearDown() override {
        // The runtime has to be gone before its data folder is deleted.
        close();
        std::filesystem::remove_all(dir_);
        engine::Log::setStderrEnabled(true);
    }
    // The driver goes first, as it was built on the runtime's engine. A second call does nothing,
    // so a test may close early and TearDown can still call this.
    void close() {
        driver_.reset();
        runtime_.reset();
    }
    // Sends a command that must succeed. A refusal is recorded as a test failure, but the reply is
    // still returned and the test goes on.
    Json ask(const std::string& line) {
        Json a = Json::parse(driver_->handleLine(line));
        EXPECT_TRUE(a.at("ok").asBool()) << line << " -> " << a.dump();
        return a;
    }
    // Sends a command that must be refused and gives its error text, or an empty string when the
    // reply has none, so callers can also check that a reason was given.
    std::string refusal(const std::string& line) {
        Json a = Json::parse(driver_->handleLine(line));
        EXPECT_FALSE(a.at("ok").asBool()) << line;
        return a.contains("error") ? a.at("error").asString() : "";
    }
    // An empty list means that no object has the name, which the tests use to see whether a panel
    // or button is there.
    std::vector<Json> objects(const std::string& name) {
        Json list = ask(R"({"cmd":"objects","name":")" + name + R"("})").at("objects");
        std::vector<Json> out;
        for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i]);
        return out;
    }
    // For names that must be unique: none or several fail the test, and with none the result is a
    // null value instead of a read past the list.
    Json object(const std::string& name) {
        auto list = objects(name);
        EXPECT_EQ(list.size(), 1u) << name;
        return list.empty() ? Json() : list[0];
    }
    std::string text(const std::string& name) { return object(name).at("text").asString(); }
    bool click(const std::string& name) {
        return ask(R"({"cmd":"click","name":")" + name + R"("})").at("clicked").asBool();
    }
    // Cuts off the label before reading the number: "Score : 12" gives 12.
    int score() { return std::stoi(text("ScoreText").substr(std::string("Score : ").size())); }

    /// Touches the stick once, then waits a second at a time until an enemy reaches the player,
    /// checking that the score never runs faster than a point a second.
    void playUntilLost() {
        Json pad = object("Pad").at("screenRect");
        std::string at = "\"x\":" + std::to_string(pad[0].asDouble() + 110) +
                         ",\"y\":" + std::to_string(pad[1].asDouble() + 110);
        ask(R"({"cmd":"pointer","phase":"down",)" + at + "}");
        ask(R"({"cmd":"pointer","phase":"up",)" + at + "}");
        std::vector<int> scores{score()};
        // The fire button is there only while the game is being played, so its absence marks the
        // loss. The limit of 180 seconds turns a game that is never lost into a failure instead of
        // an endless loop.
        for (int second = 0; second < 180 && !objects("FireButton").empty(); ++second) {
            ask(R"({"cmd":"advance","seconds":1})");
            scores.push_back(score());
        }
        ASSERT_TRUE(objects("FireButton").empty()) << "an enemy should have reached the player";
        // Compares neighbouring samples one second apart: 4 then 5 passes, 4 then 6 does not.
        for (std::size_t i = 1; i < scores.size(); ++i) {
            EXPECT_LE(scores[i] - scores[i - 1], 1) << "second " << i;
        }
        ask(R"({"cmd":"advance","seconds":0.6})");  // the panel slides in
    }

    std::filesystem::path dir_;
    std::unique_ptr<pondrel::GameRuntime> runtime_;
    std::unique_ptr<pondrel::AutomationDriver> driver_;
};

// Follows the hearts through the whole round: 2 at the start, 1 after continuing, 2 after the
// video, 1 after continuing again, and still 1 at home and on disk.
TEST_F(AdsAutomation, LoseContinueWatchAVideoSpendItsHeartAndGoHome) {
    ask(R"({"cmd":"advance","seconds":3})");
    ASSERT_EQ(ask(R"({"cmd":"state"})").at("scene").asString(), "Home");
    ASSERT_TRUE(click("PrivacyAcceptButton"));  // a first launch: the gated controls appear
    ask(R"({"cmd":"advance","seconds":0.6})");  // the dialog slides away
    // Hearts are stored encrypted, so the value is written in that form, and before Play is
    // clicked so that the game opens with it.
    ask(R"({"cmd":"prefs","set":"Exilar","string":")" + game::Cripto::EncryptText("2") + "\"}");
    ASSERT_TRUE(click("PlayButton"));
    ask(R"({"cmd":"step","frames":1})");
    ASSERT_EQ(ask(R"({"cmd":"state"})").at("scene").asString(), "Game");
    EXPECT_EQ(text("HeartNumber"), "2");

    playUntilLost();
    ASSERT_TRUE(click("HeartButton"));
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(text("HeartNumber"), "1");
    EXPECT_EQ(objects("FireButton").size(), 1u) << "the same game goes on";

    playUntilLost();
    // The video loaded while the game was being played, so it is ready as soon as the panel is up.
    Json ads = ask(R"({"cmd":"ads"})");
    EXPECT_TRUE(ads.at("videoLoaded").asBool());
    EXPECT_EQ(ads.at("configuredAppId").asString(), runtime_->settings().adAppId);
    ASSERT_TRUE(click("VideoButton"));
    EXPECT_TRUE(ask(R"({"cmd":"ads"})").at("videoShowing").asBool());
    EXPECT_EQ(objects("AdVideoOverlay").size(), 1u);
    EXPECT_FALSE(click("HomeButton")) << "the video covers the panel";
    // No time has been watched, but with the network's settings left alone a close by the driver
    // counts as a finished video and earns the heart.
    Json closed = ask(R"({"cmd":"ads","close":true})");
    EXPECT_FALSE(closed.at("videoShowing").asBool());
    // The closed event is handled in the frame loop; the overlay and the heart count are right
    // only after this frame.
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_TRUE(objects("AdVideoOverlay").empty());
    EXPECT_EQ(text("HeartNumber"), "2");
    EXPECT_TRUE(object("HeartButton").at("interactable").asBool());
    EXPECT_TRUE(objects("FireButton").empty()) << "the video does not resume the game";

    ASSERT_TRUE(click("HeartButton"));
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(text("HeartNumber"), "1");
    playUntilLost();
    ASSERT_TRUE(click("HomeButton"));
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(ask(R"({"cmd":"state"})").at("scene").asString(), "Home");
    EXPECT_EQ(text("txtHeart"), "1");

    // The game is shut down before a second process reads the same data folder, so the dump shows
    // what was really saved.
    close();
    auto dump = testing_support::runProcess(
        {PONDREL_BINARY, "--prefs-dump", "--data-dir", dir_.string()}, "");
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    Json stored = Json::parse(dump.out);
    EXPECT_EQ(stored.at("Exilar").at("decrypted").asString(), "1");
    EXPECT_EQ(stored.at("Coin").at("decrypted").asString(), "10")
        << "the first launch's coins: none earned or spent";
    EXPECT_EQ(stored.at("BestScore").at("type").asString(), "int");
}

TEST_F(AdsAutomation, BadArgumentsAreRefusedAndChangeNothing) {
    ask(R"({"cmd":"step","frames":1})");
    Json fresh = ask(R"({"cmd":"ads"})");
    EXPECT_FALSE(fresh.at("videoShowing").asBool());
    EXPECT_FALSE(fresh.at("bannerShown").asBool());
    // The last two lines pair a valid "fill":false with a part that must be refused. The loads
    // further down show that the valid half was not applied either.
    for (const char* bad :
         {R"({"cmd":"ads","fill":1})", R"({"cmd":"ads","loadSeconds":-1})",
          R"({"cmd":"ads","loadSeconds":"2"})", R"({"cmd":"ads","finish":"no"})",
          R"({"cmd":"ads","error":5})", R"({"cmd":"ads","fill":false,"close":true})",
          R"({"cmd":"ads","fill":false,"loadSeconds":1e9})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(refusal(bad).empty());
    }
    EXPECT_NE(refusal(R"({"cmd":"ads","close":true})").find("no video is showing"),
              std::string::npos);

    // Fill is still on: the video and, once the policy is accepted, the home screen's banner
    // load.
    ask(R"({"cmd":"advance","seconds":3})");
    ASSERT_TRUE(click("PrivacyAcceptButton"));
    // Accepting the policy lets the banner start loading, and two seconds are enough for it to
    // load and show.
    ask(R"({"cmd":"advance","seconds":2})");
    Json ads = ask(R"({"cmd":"ads"})");
    EXPECT_TRUE(ads.at("videoLoaded").asBool());
    EXPECT_TRUE(ads.at("bannerLoaded").asBool());
    EXPECT_TRUE(ads.at("bannerShown").asBool());
    Json strip = object("AdBannerStrip");
    // Screen rectangles count y upwards from the bottom edge, so 0 is the lowest place.
    EXPECT_DOUBLE_EQ(strip.at("screenRect")[1].asDouble(), 0) << "at the bottom of the screen";
}

TEST_F(AdsAutomation, WithoutFillNothingLoads) {
    // Sent before any frame has run, so the very first load already falls under these settings.
    ask(R"({"cmd":"ads","fill":false,"loadSeconds":0.5})");
    // Ten times the half second a load takes here, so an empty result is not just a slow one.
    ask(R"({"cmd":"advance","seconds":5})");
    Json ads = ask(R"({"cmd":"ads"})");
    EXPECT_FALSE(ads.at("videoLoaded").asBool());
    EXPECT_FALSE(ads.at("bannerLoaded").asBool());
    EXPECT_TRUE(objects("AdBanner").empty());
}

}  // namespace
