/*
 * Drives the banner handler through the dispatcher and checks three results of one ad: the answers
 * given to callbacks, the state of the ad network, and the strip on screen. Selecting the banner
 * type starts a load that ends between 30 and 70 frames later, so the tests step across that span
 * before they expect a loaded banner.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/ui/ui_automation.h"

namespace ads_test {
namespace {

using game::GlobalAdsType;

class BannerTest : public AdsTest {
  protected:
    // Selecting comes first because baseAdsHandler holds whichever handler was chosen last.
    // Calling this again within a test keeps the load already made, so a late request still finds
    // it.
    game::BaseAdsHandler& banner() {
        dispatcher().checkType(GlobalAdsType::ADIVERY_BANNER_STANDARD);
        return *dispatcher().baseAdsHandler;
    }
};

TEST_F(BannerTest, ARequestWaitsForTheLoadThenPlayShowsTheBannerAtTheBottom) {
    loadWithHearts(0);
    Answers request;
    banner().RequestAd(2000, request.callback());
    EXPECT_TRUE(request.got.empty());
    step(30);
    EXPECT_TRUE(request.got.empty());
    step(40);
    ASSERT_EQ(request.got.size(), 1u);
    EXPECT_TRUE(request.got[0].isSuccess);
    EXPECT_EQ(request.got[0].message, "RequestAd adiveri banner");
    EXPECT_FALSE(network().anyBannerShown());

    Answers play;
    banner().Play(play.callback());
    ASSERT_EQ(play.got.size(), 1u);
    EXPECT_TRUE(play.got[0].isSuccess);
    EXPECT_EQ(play.got[0].message, "Show banner");
    step();
    EXPECT_TRUE(network().anyBannerShown());
    engine::GameObject* strip = anyObject("AdBannerStrip");
    ASSERT_NE(strip, nullptr);
    // The strip's rectangle comes from computed layout, so the layout is brought up to date before
    // it is read.
    e().system<engine::EventSystem>().updateLayout();
    auto rect = engine::describeUiObject(*strip).screenRect;
    ASSERT_TRUE(rect.has_value());
    EXPECT_FLOAT_EQ(rect->y, 0) << "at the bottom of the screen";
    EXPECT_FLOAT_EQ(rect->x + rect->width * 0.5f, 640) << "centred";
}

TEST_F(BannerTest, ALoadWithNoRequestWaitingIsLoggedAndALaterRequestIsAnsweredAtOnce) {
    loadWithHearts(0);
    banner();
    step(70);
    EXPECT_EQ(logLinesContaining("Tapsell callback is null"), 1);
    EXPECT_TRUE(network().anyBannerLoaded());
    Answers late;
    banner().RequestAd(2000, late.callback());
    ASSERT_EQ(late.got.size(), 1u) << "a request after the load is answered at once";
    EXPECT_TRUE(late.got[0].isSuccess);

    Answers play;
    banner().Play(play.callback());
    ASSERT_EQ(play.got.size(), 1u);
    EXPECT_EQ(play.got[0].message, "Show banner");
    step();
    EXPECT_TRUE(network().anyBannerShown());
}

TEST_F(BannerTest, HideTakesTheBannerOffTheScreen) {
    loadWithHearts(0);
    // Play comes before the load has finished and has no callback to answer, yet the banner must
    // still appear once the load arrives.
    banner().Play(nullptr);
    step(70);
    EXPECT_TRUE(network().anyBannerShown());
    EXPECT_NE(anyObject("AdBanner"), nullptr);
    dynamic_cast<game::AdiveryBannerAdHandler&>(banner()).Hide();
    step();
    EXPECT_FALSE(network().anyBannerShown());
    EXPECT_EQ(anyObject("AdBanner"), nullptr);
}

}  // namespace
}  // namespace ads_test
