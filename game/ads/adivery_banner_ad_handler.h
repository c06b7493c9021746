#pragma once
/// The standard Adivery banner at the bottom of the screen. When the scene starts it makes the
/// banner and loads it; a request waits for the loaded event, or is answered at once when the
/// banner has loaded already; a show always answers at once with success.

#include <memory>
#include <string>

#include "engine/platform/ad_network.h"
#include "game/ads/base_ads_handler.h"

namespace game {

class AdiveryBannerAdHandler : public BaseAdsHandler {
  public:
    explicit AdiveryBannerAdHandler(AdIds ids);

    /// The placement id of the banner.
    std::string bannerPlacement;

    void start() override;
    void Init() override {}
    void RequestAd(float timeout, AdResultCallback callback) override;
    void Play(AdResultCallback callback) override;
    /// Takes the banner off the screen (a menu that leaves calls it).
    void Hide();

  private:
    /// Makes and loads the banner once: at the scene start, or at a show that comes first.
    void makeBanner();
    void OnBannerAdLoaded();
    void invokeCallback(bool isSuccess, const std::string& errorMsg);

    AdResultCallback _callback;
    bool loaded_ = false;
    std::shared_ptr<engine::AdBanner> bannerAd;
};

}  // namespace game
