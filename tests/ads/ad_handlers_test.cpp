/*
 * Checks what the ad dispatcher and the handlers it adds to its game object answer, and how many
 * hearts are granted, against an ad network whose fill, loading time and closing the tests
 * control. Tests first load the play scene with no hearts, then reach the video handler through
 * the dispatcher's checkType. Closing a video or raising an error only takes effect in the frame
 * loop, so a test acts, steps a frame and then reads the answers. Playing straight on a handler
 * exercises the callbacks, while playing through flow() also grants hearts.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace ads_test {
namespace {

using game::GlobalAdsType;

// A new dispatcher already names the video kind but has no handler; only checkType adds one, even
// when the kind it is given is the current one.
TEST_F(AdsTest, CheckTypeAddsOneHandlerPerKindAndReusesIt) {
    loadWithHearts(0);
    engine::GameObject& o = e().createObject("Dispatcher");
    auto& d = o.addComponent<game::BaseAdsHandler>(ids());
    EXPECT_EQ(d.globalAds, GlobalAdsType::ADIVERY_VIDEO_REWARD);
    EXPECT_EQ(d.baseAdsHandler.get(), nullptr);

    d.checkType(GlobalAdsType::ADIVERY_VIDEO_REWARD);
    ASSERT_EQ(o.getComponents<game::AdiveryVideoAdHandler>().size(), 1u);
    game::BaseAdsHandler* video = d.baseAdsHandler.get();
    EXPECT_EQ(video, o.getComponent<game::AdiveryVideoAdHandler>());
    d.checkType(GlobalAdsType::ADIVERY_VIDEO_REWARD);
    EXPECT_EQ(o.getComponents<game::AdiveryVideoAdHandler>().size(), 1u);
    EXPECT_EQ(d.baseAdsHandler.get(), video);

    // Going to the banner and back must give the same video pointer, so a handler is found again
    // on the object, not made anew.
    d.checkType(GlobalAdsType::ADIVERY_BANNER_STANDARD);
    EXPECT_EQ(d.baseAdsHandler.get(), o.getComponent<game::AdiveryBannerAdHandler>());
    d.checkType(GlobalAdsType::ADIVERY_VIDEO_REWARD);
    EXPECT_EQ(d.baseAdsHandler.get(), video);

    // These kinds add no handler: globalAds follows the call, while baseAdsHandler stays on the
    // video handler selected last.
    for (GlobalAdsType other :
         {GlobalAdsType::NONE, GlobalAdsType::TAPSELL_VIDEO_REWARD,
          GlobalAdsType::TAPSELL_BANNER_STANDARD, GlobalAdsType::ADMOB_VIDEO_REWARD,
          GlobalAdsType::ADMOB_BANNER_STANDARD}) {
        d.checkType(other);
        EXPECT_EQ(d.globalAds, other);
        EXPECT_EQ(d.baseAdsHandler.get(), video) << static_cast<int>(other);
    }
    // The dispatcher is itself a BaseAdsHandler, so the three are the dispatcher, the video
    // handler and the banner handler.
    EXPECT_EQ(o.getComponents<game::BaseAdsHandler>().size(), 3u);
}

TEST_F(AdsTest, TheBaseHandlerAlwaysFailsWithItsMessagesAndALogLine) {
    loadWithHearts(0);
    game::BaseAdsHandler& base = dispatcher();
    Answers a;
    // Called on the dispatcher itself, not on its baseAdsHandler, so the base class's own methods
    // answer, each with one failure and one log line.
    base.RequestAd(2000, a.callback());
    base.Play(a.callback());
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_FALSE(a.got[0].isSuccess);
    EXPECT_EQ(a.got[0].message, "Not implemented");
    EXPECT_FALSE(a.got[1].isSuccess);
    EXPECT_EQ(a.got[1].message, "iiii");
    EXPECT_EQ(logLinesContaining("faaail"), 2);
}

TEST_F(AdsTest, CreatingTheDispatcherConfiguresTheNetworkWithTheAppId) {
    loadWithHearts(0);
    EXPECT_EQ(network().configuredAppId(), ids().appId);
    // Only the lengths of the ids are checked, so other ids of the same form can be configured
    // without changing this test.
    EXPECT_EQ(ids().appId.size(), 36u);
    EXPECT_EQ(ids().rewardedPlacement.size(), 36u);
    EXPECT_EQ(ids().bannerPlacement.size(), 36u);
}

TEST_F(AdsTest, ARequestWhileTheVideoIsLoadedIsAnsweredBeforeItReturns) {
    loadWithHearts(0);
    waitForVideo();
    Answers a;
    // No frame is stepped after this call: with a loaded video the callback runs inside RequestAd.
    videoHandler().RequestAd(2000, a.callback());
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_TRUE(a.got[0].isSuccess);
    EXPECT_EQ(a.got[0].message, "RequestAd-Loaded");
}

TEST_F(AdsTest, ARequestBeforeTheVideoLoadsIsNeverAnsweredOnlyTheNextOneIs) {
    loadWithHearts(0);
    game::AdIds own = ids();
    // A placement of its own starts unloaded, whatever the scene's own handler has prepared.
    own.rewardedPlacement = "00000000-0000-0000-0000-00000000a11d";
    engine::GameObject& o = e().createObject("Dispatcher");
    auto& d = o.addComponent<game::BaseAdsHandler>(own);
    d.checkType(GlobalAdsType::ADIVERY_VIDEO_REWARD);
    Answers a;
    d.baseAdsHandler->RequestAd(2000, a.callback());
    EXPECT_TRUE(a.got.empty()) << "nothing has prepared the video yet";
    // Four seconds at 60 frames a second, well over the second or so that a load takes after the
    // handler's start.
    step(4 * 60);
    EXPECT_TRUE(network().isLoaded(own.rewardedPlacement)) << "the handler's start prepared it";
    EXPECT_TRUE(a.got.empty()) << "the loaded event answers nothing";
    // Both requests share one Answers, so a single entry shows that the first callback was not
    // kept and called late.
    d.baseAdsHandler->RequestAd(2000, a.callback());
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].message, "RequestAd-Loaded");
}

TEST_F(AdsTest, HowAVideoIsClosedDecidesTheAnswer) {
    struct Case {
        const char* name;
        bool finish;
        bool byControl;
        int secondsWatched;
        bool rewarded;
    };
    // Closed by the driver, the finish setting alone decides, even after 0 seconds. The close
    // control also needs the countdown to be over: with finish on, 2 seconds give no reward and 6
    // seconds do.
    const Case cases[] = {
        {"closed by the driver, watched", true, false, 0, true},
        {"closed by the driver, not watched", false, false, 6, false},
        {"close control before the countdown ends", true, true, 2, false},
        {"close control after the countdown", true, true, 6, true},
        {"close control after the countdown, not watched", false, true, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadWithHearts(0);
        waitForVideo();
        network().settings().finish = c.finish;
        Answers a;
        game::BaseAdsHandler& video = videoHandler();
        video.Play(a.callback());
        ASSERT_TRUE(network().videoShowing());
        step(c.secondsWatched * 60);
        if (c.byControl) {
            ASSERT_TRUE(click("AdVideoCloseButton"));
        } else {
            // Closes through the network, past the on-screen control and its countdown.
            network().close();
        }
        EXPECT_TRUE(a.got.empty()) << "the closed event comes in the frame loop";
        step();
        ASSERT_EQ(a.got.size(), 1u);
        EXPECT_EQ(a.got[0].isSuccess, c.rewarded);
        EXPECT_EQ(a.got[0].message, c.rewarded ? "thats ok" : "thats notok");
    }
}

TEST_F(AdsTest, ARewardedCloseOfAnotherPlacementAnswersNothingAndGrantsNothing) {
    loadWithHearts(0);
    game::AdIds other = ids();
    other.rewardedPlacement = "00000000-0000-0000-0000-0000000000b0";
    engine::GameObject& o = e().createObject("OtherDispatcher");
    auto& d = o.addComponent<game::BaseAdsHandler>(other);
    d.checkType(GlobalAdsType::ADIVERY_VIDEO_REWARD);
    // This waits for the scene's own placement only; the extra 60 frames let the second placement
    // load too.
    waitForVideo();
    step(60);
    ASSERT_TRUE(network().isLoaded(other.rewardedPlacement));

    // This handler's video is watched, so its next one is still loading: a request waits.
    Answers first;
    videoHandler().Play(first.callback());
    network().close();
    step();
    ASSERT_EQ(first.got.size(), 1u);
    // Without this the request below would be answered at once, and the later check that it still
    // waits would mean nothing.
    ASSERT_FALSE(network().isLoaded(ids().rewardedPlacement));
    Answers waiting;
    videoHandler().RequestAd(2000, waiting.callback());
    ASSERT_TRUE(waiting.got.empty());

    // The other placement's video is watched to its reward.
    Answers theirs;
    d.baseAdsHandler->Play(theirs.callback());
    ASSERT_TRUE(network().videoShowing());
    network().close();
    step();
    ASSERT_EQ(theirs.got.size(), 1u);
    EXPECT_TRUE(theirs.got[0].isSuccess);
    EXPECT_TRUE(waiting.got.empty()) << "a close of another placement is not this handler's";
    EXPECT_EQ(hearts(), 0);
}

TEST_F(AdsTest, AnErrorAfterAFinishedVideoAnswersNothingMoreAndGrantsNothing) {
    loadWithHearts(0);
    waitForVideo();
    Answers a;
    videoHandler().Play(a.callback());
    network().close();
    step();
    ASSERT_EQ(a.got.size(), 1u);
    // Closing the video started the next load, and this error ends it. The finished play must not
    // get a second answer from it.
    network().raiseError("timeout");
    step();
    EXPECT_EQ(a.got.size(), 1u) << "a callback is answered once";

    // The error dropped the next load: the first request prepares again, the next one plays.
    flow().ShowTapsellRewardVideo(game::Constant::AdsType::ADD_HEART_HOME);
    // A little over the one second a load takes. The video becomes ready but does not open by
    // itself; it takes the second call to show it.
    step(70);
    EXPECT_FALSE(network().videoShowing());
    flow().ShowTapsellRewardVideo(game::Constant::AdsType::ADD_HEART_HOME);
    ASSERT_TRUE(network().videoShowing());
    network().close();
    step();
    EXPECT_EQ(hearts(), 1);
    network().raiseError("timeout");
    step();
    EXPECT_EQ(hearts(), 1);
}

TEST_F(AdsTest, AWaitingRequestIsAnsweredWithFailureByAnErrorOfItsPlacementOnly) {
    loadWithHearts(0);
    // With a load of 100 seconds the video cannot become ready during the test, so the request
    // stays waiting for the error.
    network().settings().loadSeconds = 100;
    step();
    Answers a;
    videoHandler().RequestAd(2000, a.callback());
    ASSERT_TRUE(a.got.empty());
    // raiseError takes no placement, so the test prepares the one it should strike just before
    // raising it.
    network().prepareRewardedAd("another-placement");
    network().raiseError("no network");
    step();
    EXPECT_TRUE(a.got.empty()) << "an error of another placement is not this handler's";
    network().prepareRewardedAd(ids().rewardedPlacement);
    network().raiseError("no network");
    step();
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_FALSE(a.got[0].isSuccess);
    EXPECT_EQ(a.got[0].message, "not ok");
}

TEST_F(AdsTest, AfterAFailedLoadTheNextRequestPreparesTheVideoAgain) {
    // Offline at launch: the first load fails.
    loadWithHearts(0);
    network().settings().fill = false;
    // One and a half seconds, long enough for the first load to end, here without a video.
    step(90);
    EXPECT_FALSE(network().anyVideoLoaded());
    network().settings().fill = true;
    // Two more seconds with fill back on: time enough for a load, had one been started.
    step(120);
    EXPECT_FALSE(network().anyVideoLoaded()) << "a failed placement waits to be prepared again";

    // This call finds no video and only prepares one; the same call after 70 frames plays it and
    // earns the heart.
    flow().ShowTapsellRewardVideo(game::Constant::AdsType::ADD_HEART_PANEL);
    step(70);
    EXPECT_TRUE(network().anyVideoLoaded());
    flow().ShowTapsellRewardVideo(game::Constant::AdsType::ADD_HEART_PANEL);
    ASSERT_TRUE(network().videoShowing());
    network().close();
    step();
    EXPECT_EQ(hearts(), 1);
}

}  // namespace
}  // namespace ads_test
