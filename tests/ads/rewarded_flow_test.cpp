/*
 * Follows a rewarded video from the request to the stored reward, for coins, hearts and the
 * continued game. A test prepares the stored balances and any labels, waits for a video to load,
 * asks for one kind of reward and closes the video. Closing through the network counts as watched
 * to the end, while the close button on the video ends it early and grants nothing.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"

namespace ads_test {
namespace {

using Kind = game::Constant::AdsType;

class FlowTest : public AdsTest {
  protected:
    /// Asks the "AdsManager" flow for a video of `kind` and watches it to its reward.
    void watch(Kind kind) {
        // A video must already be loaded, or the showing check fails. The frame after the close
        // lets its result take effect before the caller reads balances or labels.
        flow().ShowTapsellRewardVideo(kind);
        ASSERT_TRUE(network().videoShowing());
        network().close();
        step();
    }
    engine::RtlTextLabel& addLabel(const char* name, const std::string& text) {
        // The label hangs under the canvas with the name the reward code updates. It belongs to
        // the loaded scene, so it has to be added after the load and before the reward.
        engine::GameObject& o = e().createObject(name, &anyObject("Canvas")->transform());
        auto& label = o.addComponent<engine::RtlTextLabel>();
        label.setText(text);
        return label;
    }
    std::string storedCoins() { return game::Cripto::DecryptText(store_->getString("Coin")); }
};

TEST_F(FlowTest, ACoinVideoAddsTenCoinsAndRefreshesTheCoinLabel) {
    loadWithHearts(0);
    store_->setString("Coin", game::Cripto::EncryptText("25"));
    auto& label = addLabel("BuyCoinText", "25");
    waitForVideo();
    watch(Kind::ADD_COIN);
    EXPECT_EQ(storedCoins(), "35");
    EXPECT_EQ(label.text(), "35");
    EXPECT_EQ(hearts(), 0);
}

TEST_F(FlowTest, ACoinVideoWithNoCoinsStoredCountsFromTen) {
    loadWithHearts(0);
    waitForVideo();
    // With no balance stored the count starts from 10, so 10 + 10 gives 20.
    watch(Kind::ADD_COIN);
    EXPECT_EQ(storedCoins(), "20");
}

TEST_F(FlowTest, AHeartVideoAddsExactlyOneHeartWhateverHeartKind) {
    for (Kind kind : {Kind::ADD_HEART_HOME, Kind::ADD_HEART_GAME, Kind::ADD_HEART_PANEL}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Reloading on each pass sets the hearts back to 4, so every kind is measured from the
        // same start and must end at 5.
        loadWithHearts(4);
        auto& label = addLabel("txtHeart", "4");
        waitForVideo();
        watch(kind);
        EXPECT_EQ(hearts(), 5);
        EXPECT_EQ(label.text(), "5");
        EXPECT_FALSE(store_->hasKey("Coin"));
    }
}

TEST_F(FlowTest, TheAdsManagersButtonAsksForAHeartVideo) {
    loadWithHearts(2);
    waitForVideo();
    anyObject("AdsManager")->getComponent<game::AdsManager>()->showAds();
    ASSERT_TRUE(network().videoShowing());
    network().close();
    step();
    EXPECT_EQ(hearts(), 3);
}

TEST_F(FlowTest, AVideoClosedEarlyGrantsNothingAndChangesNoLabel) {
    loadWithHearts(3);
    store_->setString("Coin", game::Cripto::EncryptText("25"));
    auto& coins = addLabel("BuyCoinText", "25");
    auto& heartsLabel = addLabel("txtHeart", "3");
    waitForVideo();
    flow().ShowTapsellRewardVideo(Kind::ADD_COIN);
    ASSERT_TRUE(click("AdVideoCloseButton"));
    step();
    flow().ShowTapsellRewardVideo(Kind::ADD_HEART_HOME);
    // The earlier heart request came one frame after a close, too soon for the next video. These
    // 70 frames let it load, and the request is then repeated to have a video to close early.
    step(70);
    flow().ShowTapsellRewardVideo(Kind::ADD_HEART_HOME);
    ASSERT_TRUE(click("AdVideoCloseButton"));
    step();
    EXPECT_EQ(storedCoins(), "25");
    EXPECT_EQ(hearts(), 3);
    EXPECT_EQ(coins.text(), "25");
    EXPECT_EQ(heartsLabel.text(), "3");
}

TEST_F(FlowTest, AskingForCoinsThenForAHeartBeforeTheVideoLoadsGrantsOneHeartOnly) {
    loadWithHearts(0);
    ASSERT_FALSE(network().anyVideoLoaded());
    flow().ShowTapsellRewardVideo(Kind::ADD_COIN);
    // 90 frames are a second and a half, past the one-second load. A request made before the load
    // is dropped, so the later heart request must not bring the coins with it.
    step(90);
    ASSERT_TRUE(network().anyVideoLoaded());
    EXPECT_FALSE(network().videoShowing()) << "the coin request is never answered";
    watch(Kind::ADD_HEART_GAME);
    EXPECT_EQ(hearts(), 1);
    EXPECT_FALSE(store_->hasKey("Coin"));
}

TEST_F(FlowTest, AGameOverVideoResumesTheStoppedGame) {
    loadWithHearts(0);
    press();
    release();
    waitForVideo();
    catchPlayer();
    watch(Kind::GAME_OVER);
    EXPECT_FALSE(controller().isGameOver());
    EXPECT_TRUE(player().activeSelf());
    EXPECT_EQ(hearts(), 0);
}

TEST_F(FlowTest, AGameOverRewardWhileTheGameIsNotOverDoesNothing) {
    loadWithHearts(0);
    clearEnemies();
    press();
    release();
    waitForVideo();
    step(2);
    watch(Kind::GAME_OVER);
    int start = score().score;
    // 600 frames are ten seconds at one point a second. A second score timer started by the reward
    // would give about 20 points instead of 10.
    step(10 * 60);
    EXPECT_EQ(score().score, start + 10) << "one score timer";
    EXPECT_FLOAT_EQ(object("GameOverPanel").transform().localPosition().y, 500);
}

TEST_F(FlowTest, ARewardWhoseTargetIsMissingGrantsNothing) {
    loadWithHearts(0);
    waitForVideo();
    // With the controller inactive the reward has nothing to resume, and this must pass without an
    // error in the log.
    anyObject("GameController")->setActive(false);
    watch(Kind::GAME_OVER);
    for (const auto& l : log_) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST_F(FlowTest, AnUnreadableCoinBalanceEndsTheCoinRewardBeforeItStores) {
    loadWithHearts(0);
    store_->setString("Coin", "not a cipher text");
    waitForVideo();
    flow().ShowTapsellRewardVideo(Kind::ADD_COIN);
    network().close();
    step();
    EXPECT_EQ(store_->getString("Coin"), "not a cipher text");
}

}  // namespace
}  // namespace ads_test
