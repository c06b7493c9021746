// The finished look through the automation driver of the real runtime: rows in the reading
// order of the language, the store's prices on the packs, a purchase confirmed by the toast,
// numbers in the interface's digits, the HUD's pause button and a first best celebrated.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "automation_driver.h"
#include "billing_commands.h"
#include "driver_fixture.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "game_runtime.h"
#include "prefs_commands.h"
#include "tests/support/temp_folder.h"
#include "ui_commands.h"

using engine::Json;

namespace {

// Starts the runtime with the billing command added and offers short forms of the requests:
// object() and centreX() read how things are laid out, click() and advance() change the state.
class FinishedLook : public pondrel_test::DriverFixture {
  protected:
    void start(std::optional<std::string> scene = std::nullopt) {
        pondrel::Options options;
        options.seed = 21;
        options.startScene = scene;
        // The hook runs inside launch() once driver_ and runtime_ exist and before the first scene
        // starts, so it may use both.
        launch("pondrel-look", options, nullptr,
               [this] { pondrel::registerBillingCommand(*driver_, runtime_->store()); });
    }
    Json object(const std::string& name) {
        Json list = ask(R"({"cmd":"objects","name":")" + name + R"("})").at("objects");
        EXPECT_EQ(list.size(), 1u) << name;
        return list.size() ? list[0] : Json::object();
    }
    double centreX(const std::string& name) {
        // The object is kept in a local because r refers into it; calling at() on the temporary
        // would leave the reference dangling.
        Json o = object(name);
        const Json& r = o.at("screenRect");
        return r[0].asDouble() + r[2].asDouble() / 2;
    }
    bool click(const std::string& name) {
        return ask(R"({"cmd":"click","name":")" + name + R"("})").at("clicked").asBool();
    }
    void advance(double seconds) {
        // std::to_string writes six decimals, so 0.6 goes out as 0.600000.
        ask(R"({"cmd":"advance","seconds":)" + std::to_string(seconds) + "}");
    }
    /// From the splash to the home screen with the privacy policy accepted.
    void toHome() {
        advance(3);
        // ASSERT_TRUE leaves this helper alone and not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(click("PrivacyAcceptButton"));
        advance(1);
    }
};

TEST_F(FinishedLook, RowsRunInTheReadingOrderOfTheLanguageAndFollowASwitchAtOnce) {
    start();
    toHome();
    // Persian, the first language: item 0 on the right.
    EXPECT_GT(centreX("SkinsButton"), centreX("ExitButton"));
    ASSERT_TRUE(click("ShopButton"));
    advance(0.6);
    EXPECT_GT(centreX("BuyCoinItem0"), centreX("BuyCoinItem1"));
    EXPECT_GT(centreX("ShopTabCoins"), centreX("ShopTabHearts"));
    ASSERT_TRUE(click("ShopCloseButton"));
    advance(0.6);

    ask(R"({"cmd":"load","scene":"Setting"})");
    EXPECT_GT(centreX("settings_effects"), centreX("EffectText")) << "the label on the right";
    ASSERT_TRUE(click("FlagButton1"));  // English
    // One frame is enough for the open screen to be laid out again, without loading it anew.
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_LT(centreX("settings_effects"), centreX("EffectText")) << "re-laid on the switch";

    ask(R"({"cmd":"load","scene":"Home"})");
    // The scene is loaded after the switch, so this checks that the language is kept from one
    // scene to the next.
    EXPECT_LT(centreX("SkinsButton"), centreX("ExitButton"));
    ASSERT_TRUE(click("ShopButton"));
    advance(0.6);
    EXPECT_LT(centreX("BuyCoinItem0"), centreX("BuyCoinItem1"));
    EXPECT_LT(centreX("ShopTabCoins"), centreX("ShopTabHearts"));
}

TEST_F(FinishedLook, PacksShowTheStorePricesAndAPurchaseIsConfirmedWithTheNewBalance) {
    start();
    toHome();
    Json wallet = object("BuyCoinText");
    // "text" is the string the label was given and "shownText" what is drawn, so the digits differ
    // between them while the amount, 10, is the same.
    EXPECT_EQ(wallet.at("text").asString(), "10");
    EXPECT_EQ(wallet.at("shownText").asString(), "\u06F1\u06F0") << "Persian digits";

    ASSERT_TRUE(click("ShopButton"));
    advance(0.6);
    // The store's product details: 9,000 and 79,000 tomans for the first and last packs.
    Json price = object("BuyCoinItem0Action");
    EXPECT_EQ(price.at("text").asString(), "9,000 \u062A\u0648\u0645\u0627\u0646");
    EXPECT_EQ(price.at("shownText").asString(),
              "\u06F9\u066C\u06F0\u06F0\u06F0 \u062A\u0648\u0645\u0627\u0646");
    // Compares the first six characters, the amount without the currency word.
    EXPECT_EQ(object("BuyCoinItem3Action").at("text").asString().substr(0, 6), "79,000");
    EXPECT_FALSE(shown("Toast")) << "nothing to confirm yet";

    ASSERT_TRUE(click("BuyCoinItem0"));
    ask(R"({"cmd":"step","frames":2})");
    Json product = object("PurchaseSheetProduct");
    EXPECT_EQ(product.at("shownText").asString(), product.at("text").asString())
        << "the store's own sheet keeps the product id as written";
    // Answers the purchase sheet opened by the click: true stands for a completed purchase and
    // false, further down, for a cancelled one.
    ask(R"({"cmd":"billing","approve":true})");
    ask(R"({"cmd":"step","frames":2})");
    ASSERT_TRUE(shown("Toast"));
    EXPECT_EQ(object("ToastText").at("text").asString(),
              "\u062E\u0631\u06CC\u062F \u0628\u0627 \u0645\u0648\u0641\u0642\u06CC\u062A "
              "\u0627\u0646\u062C\u0627\u0645 \u0634\u062F.");
    Json value = object("ToastValue");
    // 10 coins before and 110 now, so the first pack brought 100.
    EXPECT_EQ(value.at("text").asString(), "\u0633\u06A9\u0647: 110");
    EXPECT_EQ(value.at("shownText").asString(), "\u0633\u06A9\u0647: \u06F1\u06F1\u06F0");
    EXPECT_EQ(object("BuyCoinText").at("shownText").asString(), "\u06F1\u06F1\u06F0");
    // A few seconds later the confirmation has gone.
    advance(3.5);
    EXPECT_FALSE(shown("Toast"));

    // A cancelled purchase is confirmed as failed.
    ASSERT_TRUE(click("BuyCoinItem1"));
    ask(R"({"cmd":"step","frames":2})");
    ask(R"({"cmd":"billing","approve":false})");
    ask(R"({"cmd":"step","frames":2})");
    ASSERT_TRUE(shown("Toast"));
    EXPECT_EQ(object("ToastText").at("text").asString(),
              "\u062E\u0631\u06CC\u062F \u0627\u0646\u062C\u0627\u0645 \u0646\u0634\u062F.");
    // No balance is shown with a failure, as it has not changed.
    EXPECT_FALSE(shown("ToastValue"));
}

TEST_F(FinishedLook, ThePauseButtonPausesAndAFirstGameWithAScoreIsANewBest) {
    start("Game");
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_FALSE(shown("NewBestBanner"));
    ASSERT_TRUE(click("PauseButton"));
    Json state = ask(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(state.at("timeScale").asDouble(), 0);
    EXPECT_TRUE(shown("PauseOverlay"));
    ASSERT_TRUE(click("PauseResumeButton"));
    EXPECT_EQ(ask(R"({"cmd":"step","frames":1})").at("timeScale").asDouble(), 1);

    // The first touch starts the game; the player stands still until the first wave ends it.
    Json padObject = object("Pad");
    const Json& pad = padObject.at("screenRect");
    // The middle of the pad: x plus half the width and y plus half the height. Down and up at the
    // same point start the game without steering the player.
    std::string at = "\"x\":" + std::to_string(pad[0].asDouble() + pad[2].asDouble() / 2) +
                     ",\"y\":" + std::to_string(pad[1].asDouble() + pad[3].asDouble() / 2);
    ask(R"({"cmd":"pointer","phase":"down",)" + at + "}");
    ask(R"({"cmd":"pointer","phase":"up",)" + at + "}");
    // The fire button is shown during play and gone at game over. At half a second a turn, 120
    // turns allow 60 s; the ASSERT after the loop tells a finished game from one that ran out of
    // time.
    for (int i = 0; i < 120 && shown("FireButton"); ++i) advance(0.5);
    ASSERT_FALSE(shown("FireButton")) << "the game is over";
    advance(1);
    Json best = ask(R"({"cmd":"prefs","get":"HighScore"})");
    // With a score of 0 there would be no best to celebrate, so that is ruled out first.
    ASSERT_GT(best.at("value").asInt(), 0);
    EXPECT_TRUE(shown("NewBestBanner"));
    EXPECT_EQ(object("NewBestText").at("textKey").asString(), "game_over_new_best");
    EXPECT_EQ(object("GameOverBestText").at("text").asString(),
              std::to_string(best.at("value").asInt()));
}

TEST_F(FinishedLook, AGameBelowTheBestShowsNoRibbon) {
    start("Game");
    // Set after the scene has loaded and before the first touch. The panel must show this stored
    // value at the end, as the game's own score stays below it.
    ask(R"({"cmd":"prefs","set":"HighScore","int":100000})");
    ask(R"({"cmd":"step","frames":1})");
    Json padObject = object("Pad");
    const Json& pad = padObject.at("screenRect");
    std::string at = "\"x\":" + std::to_string(pad[0].asDouble() + pad[2].asDouble() / 2) +
                     ",\"y\":" + std::to_string(pad[1].asDouble() + pad[3].asDouble() / 2);
    ask(R"({"cmd":"pointer","phase":"down",)" + at + "}");
    ask(R"({"cmd":"pointer","phase":"up",)" + at + "}");
    for (int i = 0; i < 120 && shown("FireButton"); ++i) advance(0.5);
    ASSERT_FALSE(shown("FireButton"));
    advance(1);
    EXPECT_FALSE(shown("NewBestBanner"));
    EXPECT_EQ(object("GameOverBestText").at("text").asString(), "100000");
}

}  // namespace

namespace {

TEST_F(FinishedLook, EverySkinButtonCarriesThePictureOfItsSkin) {
    start("SkinManager");
    ask(R"({"cmd":"step","frames":1})");
    int count = 0;
    // Counts up until a number has no button, so a gap in the numbering would end the loop early;
    // the count check after it catches that.
    for (int i = 0; shown("SkinButton" + std::to_string(i)); ++i, ++count) {
        Json button = object("SkinButton" + std::to_string(i));
        Json thumb = object("SkinThumb" + std::to_string(i));
        // The thumbnail's path is the button's path plus its own name, which makes it a direct
        // child of the button.
        EXPECT_EQ(thumb.at("path").asString(),
                  button.at("path").asString() + "/SkinThumb" + std::to_string(i));
        bool image = false;
        for (const Json& c : thumb.at("components").asArray()) {
            image = image || c.at("type").asString() == "Image";
        }
        EXPECT_TRUE(image) << "SkinThumb" << i << " draws a picture";
        const Json& t = thumb.at("screenRect");
        const Json& b = button.at("screenRect");
        // Left and right edges: with x and width in places 0 and 2, the picture must not stick out
        // of its button on either side.
        EXPECT_GE(t[0].asDouble(), b[0].asDouble());
        EXPECT_LE(t[0].asDouble() + t[2].asDouble(), b[0].asDouble() + b[2].asDouble());
        EXPECT_GT(t[2].asDouble(), 40) << "large enough to see";
    }
    EXPECT_EQ(count, 6);
}

}  // namespace
