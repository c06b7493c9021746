// A walk through every scene by the automation driver: from the splash to the home screen,
// then every button of every scene pressed once (each from a fresh load of its scene), the
// sliders and the dropdown moved, with no error in the log.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ads_commands.h"
#include "automation_driver.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "game_runtime.h"
#include "platform_commands.h"
#include "prefs_commands.h"
#include "ui_commands.h"

using engine::Json;

namespace {

// Runs the real game headless with platform services that record requests, and gathers each error
// logged during the walk. The driver, runtime and log sink are set up and taken down in an order
// that matters.
class MenuWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        // Added before the runtime is built, so that errors during startup count too. The sink
        // writes into this fixture, so it has to be removed before the fixture goes away.
        sink_ = engine::Log::addSink([this](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) errors_.push_back(l.text);
        });
        dir_ = std::filesystem::temp_directory_path() / "pondrel-menu-walk";
        std::filesystem::remove_all(dir_);
        pondrel::Options options;
        options.headless = options.automation = true;
        options.dataDir = dir_;
        options.seed = 8;
        auto services = std::make_unique<engine::RecordingPlatformServices>();
        // Taken before the pointer is moved into the runtime. The move hands over ownership but
        // leaves the object where it is, so the reference stays good for as long as the runtime
        // keeps the services.
        const engine::RecordingPlatformServices& recorded = *services;
        runtime_ = std::make_unique<pondrel::GameRuntime>(options, std::move(services));
        driver_ = std::make_unique<pondrel::AutomationDriver>(runtime_->engine());
        pondrel::registerPrefsCommand(*driver_, runtime_->prefs());
        pondrel::registerUiCommands(*driver_, *runtime_);
        pondrel::registerPlatformCommand(*driver_, recorded);
        pondrel::registerAdsCommand(*driver_, runtime_->engine());
        runtime_->start();
    }
    void TearDown() override {
        // The driver and its commands refer to the runtime, so they go first. The sink is removed
        // after both, so errors during shutdown are still caught without a message to the console.
        driver_.reset();
        runtime_.reset();
        std::filesystem::remove_all(dir_);
        engine::Log::removeSink(sink_);
        engine::Log::setStderrEnabled(true);
    }
    Json ask(const std::string& line) {
        Json a = Json::parse(driver_->handleLine(line));
        EXPECT_TRUE(a.at("ok").asBool()) << line << " -> " << a.dump();
        return a;
    }
    std::string scene() { return ask(R"({"cmd":"state"})").at("scene").asString(); }
    /// Names of the active objects of the scene that carry a component of `type`.
    std::vector<std::string> withComponent(const std::string& type) {
        std::vector<std::string> names;
        // The answer is kept in a variable because the list below refers into it. Without
        // includeInactive the command lists active objects only, so buttons in inactive panels are
        // not found. An object with two components of the type would be named twice.
        Json answer = ask(R"({"cmd":"objects"})");
        const Json& list = answer.at("objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& components = list[i].at("components");
            for (std::size_t c = 0; c < components.size(); ++c) {
                if (components[c].at("type").asString() == type)
                    names.push_back(list[i].at("name").asString());
            }
        }
        return names;
    }

    std::filesystem::path dir_;
    std::unique_ptr<pondrel::GameRuntime> runtime_;
    std::unique_ptr<pondrel::AutomationDriver> driver_;
    std::vector<std::string> errors_;
    int sink_ = -1;
};

TEST_F(MenuWalk, EveryButtonOfEverySceneIsPressedOnceWithoutAnError) {
    ask(R"({"cmd":"advance","seconds":3})");
    ASSERT_EQ(scene(), "Home");
    ask(R"({"cmd":"advance","seconds":1})");
    EXPECT_TRUE(ask(R"({"cmd":"click","name":"PrivacyAcceptButton"})").at("clicked").asBool());
    ask(R"({"cmd":"advance","seconds":1})");
    // The rating prompt is modal: declined for good, it never covers a button of the walk.
    ask(R"({"cmd":"prefs","set":"Show_CommentOnStore","int":-1})");
    // Where a press of each scene's buttons leads (or stays).
    std::set<std::string> reached;
    int pressed = 0;
    std::set<std::string> refused;
    for (const char* name : {"Home", "SkinManager", "Setting", "Game"}) {
        ask(std::string(R"({"cmd":"load","scene":")") + name + "\"}");
        std::vector<std::string> buttons = withComponent("Button");
        EXPECT_FALSE(buttons.empty()) << name;
        for (const std::string& button : buttons) {
            ask(std::string(R"({"cmd":"load","scene":")") + name + "\"}");
            ask(R"({"cmd":"step","frames":2})");
            Json found = ask(R"({"cmd":"objects","name":")" + button + "\"}");
            if (found.at("objects").size() == 0) continue;  // made only once another is pressed
            Json click = ask(R"({"cmd":"click","name":")" + button + "\"}");
            if (click.at("clicked").asBool()) {
                ++pressed;
            } else {
                refused.insert(button);
            }
            // A video asked for stays on screen until it is closed.
            ask(R"({"cmd":"step","frames":70})");
            if (ask(R"({"cmd":"ads"})").at("videoShowing").asBool())
                ask(R"({"cmd":"ads","close":true})");
            ask(R"({"cmd":"step","frames":40})");
            reached.insert(scene());
        }
    }
    EXPECT_GE(pressed, 16);
    // Only the buttons of panels and dialogs resting off screen until they are opened (the
    // shop, the dialogs, the accepted privacy gate, the game-over panel) cannot be tapped.
    EXPECT_EQ(refused,
              (std::set<std::string>{
                  "BuyCoinItem0", "BuyCoinItem1", "BuyCoinItem2", "BuyCoinItem3", "HeartButton",
                  "HomeButton", "PlayAgainButton", "PrivacyAcceptButton", "PrivacyExitButton",
                  "PrivacyLinkButton", "RateLaterButton", "RateNeverButton", "RateYesButton",
                  "ResultCloseButton", "ShopCloseButton", "ShopTabCoins", "ShopTabHearts",
                  "ShopTabVideos", "VideoButton"}));
    EXPECT_EQ(reached, (std::set<std::string>{"Home", "SkinManager", "Setting", "Game"}));

    ask(R"({"cmd":"load","scene":"Setting"})");
    EXPECT_EQ(ask(R"({"cmd":"slider","name":"MusicSlider","value":2})").at("value").asDouble(), 2);
    EXPECT_EQ(ask(R"({"cmd":"slider","name":"EffectSlider","value":9})").at("value").asDouble(), 9);
    EXPECT_EQ(ask(R"({"cmd":"dropdown","name":"QualityDropdown","value":0})").at("value").asInt(),
              0);
    ask(R"({"cmd":"load","scene":"Home"})");
    ask(R"({"cmd":"click","name":"OtherAppsButton"})");
    ask(R"({"cmd":"step","frames":2})");
    ask(R"({"cmd":"click","name":"OtherAppItem2"})");
    Json opened = ask(R"({"cmd":"platform"})").at("opened");
    ASSERT_GE(opened.size(), 1u);
    EXPECT_EQ(opened[opened.size() - 1].asString(), "market://details?id=com.falvin.sudoku");
    for (const char* name :
         {"OtherAppsMoreButton", "FullScreenAppOpenButton", "FullScreenAppCloseButton"}) {
        EXPECT_TRUE(
            ask(std::string(R"({"cmd":"click","name":")") + name + "\"}").at("clicked").asBool())
            << name;
        ask(R"({"cmd":"step","frames":1})");
    }
    EXPECT_EQ(ask(R"({"cmd":"platform"})").at("opened").size(), opened.size() + 1);
    ask(R"({"cmd":"click","name":"OtherAppsButton"})");
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_TRUE(ask(R"({"cmd":"click","name":"OtherAppsCloseButton"})").at("clicked").asBool());
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(ask(R"({"cmd":"objects","name":"OtherAppsPanel"})").at("objects").size(), 0u);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
