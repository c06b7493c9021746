/*
 * Selects ad handlers and supplies the failing defaults they override. checkType finds or adds a
 * concrete handler on the same object and leaves it in baseAdsHandler, where the caller picks it
 * up for RequestAd and Play.
 */
#include "game/ads/base_ads_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/ad_network.h"
#include "game/ads/adivery_banner_ad_handler.h"
#include "game/ads/adivery_video_ad_handler.h"

namespace game {

namespace {

template <class Handler>
Handler& handlerOn(engine::GameObject& object, const AdIds& ids) {
    // Reuse an existing handler, so repeated checkType calls keep its waiting callback and load
    // state.
    if (Handler* h = object.getComponent<Handler>()) return *h;
    return object.addComponent<Handler>(ids);
}

}  // namespace

// APP_ID_ADIVERY reads the member ids_, which is declared first and so already built; the
// parameter has been moved from.
BaseAdsHandler::BaseAdsHandler(AdIds ids) : ids_(std::move(ids)), APP_ID_ADIVERY(ids_.appId) {}

void BaseAdsHandler::awake() {
    // This is a virtual call: the concrete handlers' empty overrides keep them from configuring
    // the network again.
    Init();
    globalAds = GlobalAdsType::ADIVERY_VIDEO_REWARD;
}

void BaseAdsHandler::Init() {
    engine::adNetwork(engine()).configure(APP_ID_ADIVERY);
}

void BaseAdsHandler::RequestAd(float, AdResultCallback onResult) {
    engine::Log::info("faaail");
    if (onResult) onResult(false, "Not implemented");
}

void BaseAdsHandler::Play(AdResultCallback onResult) {
    engine::Log::info("faaail");
    if (onResult) onResult(false, "iiii");
}

void BaseAdsHandler::checkType(GlobalAdsType globalAdsType) {
    globalAds = globalAdsType;
    if (globalAdsType == GlobalAdsType::ADIVERY_BANNER_STANDARD) {
        baseAdsHandler = handlerOn<AdiveryBannerAdHandler>(gameObject(), ids_);
    } else if (globalAdsType == GlobalAdsType::ADIVERY_VIDEO_REWARD) {
        baseAdsHandler = handlerOn<AdiveryVideoAdHandler>(gameObject(), ids_);
    }
}

}  // namespace game
