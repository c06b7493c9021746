#pragma once
// The play scene with its services, plus reach into the ad dispatcher and the result callbacks
// the handlers answer through.

#include <string>
#include <vector>

#include "game/ads/adivery_banner_ad_handler.h"
#include "game/ads/adivery_video_ad_handler.h"
#include "game/ads/ads_services.h"
#include "game/ads/base_ads_handler.h"
#include "game/state/ads_manager.h"
#include "gameplay/panel_fixture.h"

namespace ads_test {

/// Every answer a callback got, in order.
struct Answers {
    struct Answer {
        bool isSuccess;
        std::string message;
    };
    std::vector<Answer> got;
    game::AdResultCallback callback() {
        return [this](bool ok, const std::string& message) { got.push_back({ok, message}); };
    }
};

class AdsTest : public gameplay_test::PanelTest {
  protected:
    game::BaseAdsHandler& dispatcher() {
        return *anyObject("AdsManager")->getComponent<game::BaseAdsHandler>();
    }
    game::AdsConfig& flow() { return *anyObject("AdsManager")->getComponent<game::AdsConfig>(); }
    game::AdIds ids() { return game::adIdsOf(e()); }
    /// The video handler of "AdsManager", selected through the dispatcher.
    game::BaseAdsHandler& videoHandler() {
        dispatcher().checkType(game::GlobalAdsType::ADIVERY_VIDEO_REWARD);
        return *dispatcher().baseAdsHandler;
    }
    /// Waits until the first video has loaded (a second after the handler started).
    void waitForVideo() {
        for (int i = 0; i < 240 && !network().isLoaded(ids().rewardedPlacement); ++i) step();
        ASSERT_TRUE(network().isLoaded(ids().rewardedPlacement));
    }
    int hearts() { return std::stoi(storedHearts()); }
};

}  // namespace ads_test
