/*
 * Runs the simulated ad network inside a real engine and checks its events, overlay objects and
 * timing frame by frame. A test prepares or loads an ad, steps the engine until the load time has
 * passed, then shows or closes it and compares the strings that the fixture's listener collected.
 * Events arrive during a later step and not inside the call that caused them, so a step must come
 * before they are checked. Sixty frames make one simulated second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/simulated_ad_network.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_automation.h"

namespace {

using engine::SimulatedAdNetwork;

constexpr const char* kVideo = "video-placement";

/// An engine with one plain scene, the simulated network and a listener that records events.
class AdNetworkTest : public ::testing::Test {
  protected:
    // Tests with a table of cases call this again for each case, so it must rebuild everything:
    // the events are emptied, and the old engine is destroyed before its successor is created.
    void SetUp() override {
        events_.clear();
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(3);
        engine_->system<engine::EventSystem>().setBuildDrawListEachFrame(false);
        engine_->registerScene("Plain", [](engine::Engine&) {});
        engine_->loadScene("Plain");
        listener_ = std::make_shared<engine::AdListener>();
        listener_->onRewardedLoaded.subscribe(
            [this](const std::string& id) { events_.push_back("loaded " + id); });
        listener_->onRewardedClosed.subscribe([this](const engine::AdRewardArgs& r) {
            events_.push_back("closed " + r.placementId + (r.isRewarded ? " rewarded" : ""));
        });
        listener_->onError.subscribe([this](const engine::AdErrorArgs& a) {
            events_.push_back("error " + a.placementId + ": " + a.reason);
        });
        net().addListener(listener_);
    }
    SimulatedAdNetwork& net() {
        // The reference form of dynamic_cast throws if the engine holds another kind of network,
        // so a wrong setup fails at once.
        return dynamic_cast<SimulatedAdNetwork&>(engine::adNetwork(*engine_));
    }
    void step(int frames = 1) { engine_->stepFrames(frames); }
    /// Frames until the video of kVideo is loaded (-1 when not within `limit`).
    int framesUntilLoaded(int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (net().isLoaded(kVideo)) return i;
        }
        return -1;
    }
    // Returns the first live object of that name, or null. Destroyed objects are skipped because
    // the engine may still visit them.
    engine::GameObject* named(const std::string& name) {
        engine::GameObject* found = nullptr;
        engine_->forEachObject([&](engine::GameObject& o) {
            if (!found && o.name() == name && !o.isDestroyed()) found = &o;
            return !found;
        });
        return found;
    }

    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::AdListener> listener_;
    std::vector<std::string> events_;
};

TEST_F(AdNetworkTest, APreparedVideoLoadsAfterTheLoadTimeAndSaysSoInTheFrameLoop) {
    struct Case {
        double seconds;
        int frames;
    };
    // At 60 frames a second, 1 s takes 60 frames and 2.5 s takes 150. A load time of 0 still takes
    // one frame, since the load is completed by a step.
    for (Case c : {Case{0, 1}, Case{1, 60}, Case{2.5, 150}}) {
        SCOPED_TRACE(c.seconds);
        SetUp();
        net().settings().loadSeconds = c.seconds;
        net().prepareRewardedAd(kVideo);
        EXPECT_FALSE(net().isLoaded(kVideo));
        EXPECT_TRUE(events_.empty());
        EXPECT_EQ(framesUntilLoaded(), c.frames);
        EXPECT_EQ(events_, std::vector<std::string>{"loaded video-placement"});
        net().prepareRewardedAd(kVideo);
        step(200);
        EXPECT_EQ(events_.size(), 1u) << "a prepared placement is not prepared twice";
    }
}

TEST_F(AdNetworkTest, WithoutFillTheLoadEndsInAnErrorAndNeedsPreparingAgain) {
    net().settings().fill = false;
    net().prepareRewardedAd(kVideo);
    // The default load time is 60 frames; one more leaves room for the error to be delivered.
    step(61);
    EXPECT_EQ(events_, std::vector<std::string>{"error video-placement: no fill"});
    net().settings().fill = true;
    // Turning fill back on does not retry by itself: 200 frames pass without a load until the
    // placement is prepared again.
    EXPECT_EQ(framesUntilLoaded(200), -1);
    net().prepareRewardedAd(kVideo);
    EXPECT_EQ(framesUntilLoaded(), 60);
}

TEST_F(AdNetworkTest, AShownVideoCoversTheScreenUntilClosedAndTheNextOneLoads) {
    net().prepareRewardedAd(kVideo);
    framesUntilLoaded();
    net().showAd("another-placement");
    EXPECT_FALSE(net().videoShowing()) << "nothing is shown for a placement not loaded";
    net().showAd(kVideo);
    ASSERT_TRUE(net().videoShowing());
    // Showing uses up the loaded video, so the same placement cannot be shown twice from one load.
    EXPECT_FALSE(net().isLoaded(kVideo));
    engine::GameObject* overlay = named("AdVideoOverlay");
    ASSERT_NE(overlay, nullptr);
    // The overlay lives in the persistent scene, which is why the scene load below leaves it in
    // place.
    EXPECT_EQ(overlay->scene(), &engine_->persistentScene());
    engine_->loadScene("Plain");
    ASSERT_NE(named("AdVideoOverlay"), nullptr) << "the video outlives a scene load";
    step();
    EXPECT_EQ(engine::describeUiObject(*named("AdVideoCountdown")).text, "5");

    // The overlay takes the presses meant for what lies under it.
    auto& ui = engine_->system<engine::EventSystem>();
    ui.updateLayout();
    // Both upper or lower corners and the middle are tried, to show that the overlay spans the
    // screen and not just its centre.
    for (engine::Vec2 at : {engine::Vec2{10, 10}, engine::Vec2{640, 360}, engine::Vec2{1270, 10}}) {
        engine::GameObject* hit = ui.raycast(at);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->transform().isChildOf(named("AdVideoOverlay")->transform()));
    }

    // With the earlier step this makes 181 frames, about 3.02 s. Of 5 s some 1.98 remain, and the
    // label reads 2, so it rounds up.
    step(3 * 60);
    EXPECT_EQ(engine::describeUiObject(*named("AdVideoCountdown")).text, "2");
    events_.clear();
    // Closing through the network still rewards here with two seconds left on the countdown,
    // unlike the close button tested below.
    net().close();
    EXPECT_TRUE(events_.empty()) << "never inside the call that caused it";
    EXPECT_FALSE(net().videoShowing());
    step();
    EXPECT_EQ(events_, std::vector<std::string>{"closed video-placement rewarded"});
    EXPECT_EQ(named("AdVideoOverlay"), nullptr);
    // The step after the close was the first of the 60 frames, which leaves 59.
    EXPECT_EQ(framesUntilLoaded(), 59) << "the next video loads a second after the close";
}

TEST_F(AdNetworkTest, TheCloseControlRewardsOnlyOnceTheCountdownHasEnded) {
    struct Case {
        int seconds;
        bool finish;
        const char* event;
    };
    // A reward needs both conditions: 6 s outlasts the five-second countdown and 1 s does not,
    // while with finish off even 6 s earns nothing.
    const Case cases[] = {{1, true, "closed video-placement"},
                          {6, true, "closed video-placement rewarded"},
                          {6, false, "closed video-placement"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        SetUp();
        net().settings().finish = c.finish;
        net().prepareRewardedAd(kVideo);
        framesUntilLoaded();
        net().showAd(kVideo);
        step(c.seconds * 60);
        // Drops the loaded event, so that only the close is compared.
        events_.clear();
        ASSERT_TRUE(engine::clickButton(*named("AdVideoCloseButton")));
        step();
        EXPECT_EQ(events_, std::vector<std::string>{c.event});
    }
}

TEST_F(AdNetworkTest, ARaisedErrorReachesTheListenersOfThePlacementPreparedLast) {
    // Five seconds are 300 frames, so the load is still under way when the error is raised. The
    // 400 frames waited at the end would have been enough for it to finish.
    net().settings().loadSeconds = 5;
    net().prepareRewardedAd(kVideo);
    step();
    net().raiseError("connection lost");
    EXPECT_TRUE(events_.empty());
    step();
    EXPECT_EQ(events_, std::vector<std::string>{"error video-placement: connection lost"});
    EXPECT_EQ(framesUntilLoaded(400), -1) << "the load in progress was abandoned";
}

TEST_F(AdNetworkTest, ADroppedListenerHearsNothing) {
    net().prepareRewardedAd(kVideo);
    // Releasing the fixture's pointer is enough to silence the listener, with no call to remove
    // it. The load itself goes on.
    listener_.reset();
    step(61);
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(net().isLoaded(kVideo));
}

TEST_F(AdNetworkTest, ABannerLoadsAndIsDrawnAtItsEdgeWhileShown) {
    std::shared_ptr<engine::AdBanner> banner =
        net().createBanner("banner", engine::BannerType::Standard, engine::BannerPosition::Bottom);
    int loaded = 0;
    banner->onLoaded.subscribe([&] { ++loaded; });
    // Shown before it is loaded: the wish is kept, and the strip appears once the load is done.
    banner->show();
    banner->load();
    step(59);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(net().anyBannerShown());
    EXPECT_EQ(named("AdBanner"), nullptr);
    step();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(net().anyBannerLoaded());
    // The load event came on frame 60; one more step is taken before the strip is looked for.
    step();
    EXPECT_TRUE(net().anyBannerShown());
    ASSERT_NE(named("AdBannerStrip"), nullptr);
    engine_->system<engine::EventSystem>().updateLayout();
    auto rect = engine::describeUiObject(*named("AdBannerStrip")).screenRect;
    ASSERT_TRUE(rect);
    // Screen y grows upwards here, so a banner at the bottom starts at 0.
    EXPECT_FLOAT_EQ(rect->y, 0);

    banner->hide();
    step();
    EXPECT_EQ(named("AdBanner"), nullptr);
    banner->show();
    step();
    EXPECT_NE(named("AdBanner"), nullptr);
    // This is the owner's last reference. The strip goes on the next step, with no call to hide.
    banner.reset();
    step();
    EXPECT_EQ(named("AdBanner"), nullptr) << "a banner dropped by its owner takes its strip";
    EXPECT_FALSE(net().anyBannerLoaded());
}

TEST_F(AdNetworkTest, WithoutFillABannerNeverLoads) {
    net().settings().fill = false;
    auto banner =
        net().createBanner("b", engine::BannerType::Standard, engine::BannerPosition::Top);
    int loaded = 0;
    banner->onLoaded.subscribe([&] { ++loaded; });
    banner->load();
    banner->show();
    // Four times the default load time, so a merely slow load would have shown up.
    step(240);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(net().anyBannerShown());
}

TEST_F(AdNetworkTest, ConfigureKeepsTheAppId) {
    EXPECT_FALSE(net().configuredAppId());
    net().configure("a4e7b2c1-5d3f-4e8a-9b6c-2f1d0e7a8c34");
    EXPECT_EQ(net().configuredAppId(), "a4e7b2c1-5d3f-4e8a-9b6c-2f1d0e7a8c34");
}

}  // namespace
