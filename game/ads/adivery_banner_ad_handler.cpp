/*
 * Drives one banner from creation to display. start or the first Play creates it and starts the
 * load, and the loaded event comes back through OnBannerAdLoaded. RequestAd and Play share one
 * callback slot, so a newer call replaces an unanswered one, and invokeCallback empties the slot
 * as it answers.
 */
#include "game/ads/adivery_banner_ad_handler.h"

#include "engine/core/log.h"

namespace game {

AdiveryBannerAdHandler::AdiveryBannerAdHandler(AdIds ids)
    : BaseAdsHandler(ids), bannerPlacement(std::move(ids.bannerPlacement)) {}

void AdiveryBannerAdHandler::start() {
    makeBanner();
}

void AdiveryBannerAdHandler::makeBanner() {
    if (bannerAd) return;
    bannerAd = engine::adNetwork(engine()).createBanner(
        bannerPlacement, engine::BannerType::Standard, engine::BannerPosition::Bottom);
    engine::Ref<AdiveryBannerAdHandler> self(this);
    // Subscribe before load(), so that an event raised during the load call is not missed.
    bannerAd->onLoaded.subscribe([self] {
        if (auto* h = self.get()) h->OnBannerAdLoaded();
    });
    bannerAd->load();
}

void AdiveryBannerAdHandler::RequestAd(float, AdResultCallback callback) {
    _callback = std::move(callback);
    // The banner stays loaded across screens: a request after the load is answered at once.
    if (loaded_) invokeCallback(true, "RequestAd adiveri banner");
}

void AdiveryBannerAdHandler::OnBannerAdLoaded() {
    loaded_ = true;
    invokeCallback(true, "RequestAd adiveri banner");
}

void AdiveryBannerAdHandler::Play(AdResultCallback callback) {
    _callback = std::move(callback);
    makeBanner();
    bannerAd->show();
    invokeCallback(true, "Show banner");
}

void AdiveryBannerAdHandler::Hide() {
    if (bannerAd) bannerAd->hide();
}

void AdiveryBannerAdHandler::invokeCallback(bool isSuccess, const std::string& errorMsg) {
    if (!_callback) {
        engine::Log::info("Tapsell callback is null");
        return;
    }
    // Empty the slot before calling: the callback may itself call Play, which stores a new
    // callback that must not be wiped afterwards.
    AdResultCallback callback = std::move(_callback);
    _callback = nullptr;
    callback(isSuccess, errorMsg);
}

}  // namespace game
