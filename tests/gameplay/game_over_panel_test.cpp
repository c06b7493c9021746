/*
 * Plays the game-over panel inside a running "Game" scene: a test loads with a chosen number of
 * hearts, loses the game, lets the panel settle, presses its buttons and compares the stored
 * balance, the label and the controller's state. Hearts are kept in the preferences store under
 * "Exilar", and that store outlives scene loads within one test. The later tests follow a continue
 * into the score timer and the touched skin. Times are counted in frames, 60 to a second.
 */
#include <gtest/gtest.h>

#include "panel_fixture.h"

namespace gameplay_test {
namespace {

TEST_F(PanelTest, NoHeartsShowZeroAndTheHeartButtonStaysDisabled) {
    // A negative count stands for no stored key, which differs from a stored 0: the label reads
    // "0" either way, but here the key must still be absent at the end.
    loadWithHearts(-1);
    EXPECT_EQ(text("HeartNumber"), "0");
    EXPECT_FALSE(interactable("HeartButton"));
    catchPlayer();
    settle();
    EXPECT_FALSE(click("HeartButton"));
    EXPECT_TRUE(controller().isGameOver());
    EXPECT_FALSE(store_->hasKey("Exilar")) << "nothing is spent or stored";
    // Two more seconds of frames show that nothing running per frame turns the button back on.
    step(120);
    EXPECT_FALSE(interactable("HeartButton"));
}

TEST_F(PanelTest, UsingAHeartWithNoneLeftWhileTheGameIsOverSpendsAndWritesNothing) {
    // The button is disabled then; its action is called directly, as a bound control would.
    for (int hearts : {0, -1}) {
        SCOPED_TRACE(hearts < 0 ? "none stored" : "0 stored");
        // The first pass leaves a stored 0 in the same store, so the key is removed before the
        // check that nothing gets written.
        if (hearts < 0) store_->deleteKey("Exilar");
        loadWithHearts(hearts);
        catchPlayer();
        settle();
        panel().UseHeart();
        EXPECT_TRUE(controller().isGameOver()) << "no continue without a heart";
        if (hearts < 0) {
            EXPECT_FALSE(store_->hasKey("Exilar")) << "nothing is written";
        } else {
            EXPECT_EQ(storedHearts(), "0");
        }
        EXPECT_EQ(text("HeartNumber"), "0");
    }
}

TEST_F(PanelTest, OneHeartContinuesOnceThenTheButtonIsDisabled) {
    loadWithHearts(1);
    EXPECT_EQ(text("HeartNumber"), "1");
    catchPlayer();
    settle();
    ASSERT_TRUE(click("HeartButton"));
    EXPECT_FALSE(controller().isGameOver());
    EXPECT_TRUE(controller().enabled());
    EXPECT_TRUE(player().activeSelf());
    EXPECT_EQ(storedHearts(), "0");
    EXPECT_EQ(text("HeartNumber"), "0");
    EXPECT_FALSE(interactable("HeartButton"));

    settle();
    // This second loss starts from the 0 hearts the first continue left, without a reload.
    catchPlayer();
    settle();
    EXPECT_FALSE(click("HeartButton")) << "the next game over offers no heart";
    EXPECT_TRUE(controller().isGameOver());
    EXPECT_EQ(storedHearts(), "0");
}

TEST_F(PanelTest, AHeartIsSpentOnlyWhileTheGameIsOverAndOncePerGameOver) {
    loadWithHearts(3);
    // Before any game over (the button is out of view; its action is called directly).
    panel().UseHeart();
    EXPECT_EQ(storedHearts(), "3");
    EXPECT_FALSE(controller().isGameOver());

    catchPlayer();
    settle();
    ASSERT_TRUE(click("HeartButton"));
    step(5);  // the panel is sliding out, still on screen
    // The click succeeds because 2 hearts remain and the button is still enabled, so the action
    // itself has to refuse once the game is running. Otherwise the balance would drop from 3 to 1.
    EXPECT_TRUE(click("HeartButton"));
    EXPECT_EQ(storedHearts(), "2") << "one press, one heart, one continue";
    EXPECT_EQ(text("HeartNumber"), "2");
    EXPECT_FALSE(controller().isGameOver());
}

TEST_F(PanelTest, TheVideoButtonIsShownOnlyWhenTheFlowOffersVideos) {
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        loadWithHearts(0);
        // The flag is set after the scene has loaded and before the loss, so the panel has to
        // decide about the button after loading.
        anyObject("AdsManager")->getComponent<game::AdsConfig>()->isAdsAvalable = offered;
        catchPlayer();
        EXPECT_EQ(anyObject("VideoButton")->activeSelf(), offered);
    }
}

TEST_F(PanelTest, AHeartFromThePanelsVideoCanBeSpentAtOnce) {
    loadWithHearts(0);
    EXPECT_FALSE(interactable("HeartButton"));
    step(60);  // the first video loads a second after the ad handler starts
    catchPlayer();
    settle();
    ASSERT_TRUE(click("VideoButton"));
    EXPECT_TRUE(network().videoShowing());
    // Ends the video from the network's side, which earns the heart (0 to 1), unlike the on-screen
    // close button in the next test.
    network().close();
    step();
    EXPECT_EQ(storedHearts(), "1");
    EXPECT_EQ(text("HeartNumber"), "1");
    EXPECT_TRUE(interactable("HeartButton"));
    EXPECT_TRUE(controller().isGameOver()) << "the video itself does not resume the game";

    ASSERT_TRUE(click("HeartButton"));
    EXPECT_FALSE(controller().isGameOver());
    EXPECT_EQ(storedHearts(), "0");
}

TEST_F(PanelTest, AVideoClosedEarlyFromThePanelGrantsNothing) {
    loadWithHearts(0);
    step(60);
    catchPlayer();
    settle();
    ASSERT_TRUE(click("VideoButton"));
    ASSERT_TRUE(click("AdVideoCloseButton")) << "the close control is on top of everything";
    step();
    EXPECT_FALSE(network().videoShowing());
    EXPECT_EQ(storedHearts(), "0");
    EXPECT_EQ(text("HeartNumber"), "0");
    EXPECT_FALSE(interactable("HeartButton"));
}

TEST_F(PanelTest, HomeLeavesForHomeAndPlayAgainStartsAFreshGame) {
    loadWithHearts(0);
    catchPlayer();
    settle();
    ASSERT_TRUE(click("PlayAgainButton"));
    step();
    EXPECT_EQ(e().activeSceneName(), "Game");
    EXPECT_FALSE(controller().isGameOver());
    EXPECT_EQ(score().score, 0);
    EXPECT_EQ(enemies().size(), 8u) << "a fresh first wave";
    // A local y of 500 is the panel's hidden place and 0 its shown one, so the new game must not
    // begin with the panel in view.
    EXPECT_FLOAT_EQ(object("GameOverPanel").transform().localPosition().y, 500);

    catchPlayer();
    settle();
    ASSERT_TRUE(click("HomeButton"));
    step();
    EXPECT_EQ(e().activeSceneName(), "Home");
    EXPECT_EQ(anyObject("GameOverPanel"), nullptr) << "the panel's own flow does not keep it";
    EXPECT_EQ(logLinesContaining("survive scene loads"), 0);
    // The ad object does outlive the change to "Home", while the panel must not.
    EXPECT_NE(anyObject("AdsManager"), nullptr);
}

TEST_F(PanelTest, ALostGameContinuedBeforeTheFirstTouchScoresAPointASecond) {
    loadWithHearts(2);
    catchPlayer();  // the score keeper never started
    settle();
    ASSERT_TRUE(click("HeartButton"));
    // A continue scores one point at once. These two frames let it land before the start value is
    // read, so the ten seconds below count timer ticks alone.
    step(2);
    int start = score().score;
    step(10 * 60);
    EXPECT_EQ(score().score, start + 10);
}

TEST_F(PanelTest, TwoContinuesInARowKeepOneScoreTimer) {
    loadWithHearts(2);
    // A touch starts the score timer, so the continues below meet one that has already been
    // started.
    press();
    release();
    catchPlayer();
    controller().startAgainBeforGameOver();
    // If each continue added its own timer, ten seconds would give 20 points instead of 10.
    controller().startAgainBeforGameOver();
    step(2);
    int start = score().score;
    step(10 * 60);
    EXPECT_EQ(score().score, start + 10);
}

TEST_F(PanelTest, AContinueReactivatesTheSkinTheEnemyTouched) {
    loadWithHearts(1);
    clearEnemies();
    step();
    std::vector<engine::GameObject*> skins = e().findAllWithTag("Skin");
    ASSERT_FALSE(skins.empty());
    engine::GameObject& skin = *skins.front();
    engine::GameObject& enemy = spawnEnemy({0, 0, 20});
    step();
    // The contact is delivered by hand so that the skin itself is the object touched, not
    // whichever part a walking enemy happens to reach first.
    enemy.getComponent<game::Enemy>()->onContactBegin(skin);
    ASSERT_TRUE(controller().isGameOver());
    EXPECT_FALSE(skin.activeSelf());
    settle();
    ASSERT_TRUE(click("HeartButton"));
    EXPECT_TRUE(skin.activeSelf());
    // The skin's own flag is not enough to make it visible: every parent above it must be active
    // again too.
    EXPECT_TRUE(skin.activeInHierarchy());
}

}  // namespace
}  // namespace gameplay_test
