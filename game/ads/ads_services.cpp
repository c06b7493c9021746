#include "game/ads/ads_services.h"

#include <string_view>

#include "game/ads/adivery_video_ad_handler.h"
#include "game/ads/ads_config.h"
#include "game/config/settings_service.h"
#include "game/state/ads_manager.h"
#include "game/state/coin_manager.h"
#include "game/state/heart_manager.h"

namespace game {

namespace {

bool survives(engine::Engine& e, std::string_view name) {
    for (const auto& root : e.persistentScene().roots()) {
        if (root->name() == name && !root->isDestroyed()) return true;
    }
    return false;
}

}  // namespace

AdIds adIdsOf(engine::Engine& engine) {
    const GameSettings& s = gameSettings(engine);
    return {s.adAppId, s.adRewardedPlacementId, s.adBannerPlacementId};
}

void makePersistentServices(engine::Engine& e) {
    if (!survives(e, "CoinManager")) {
        e.createObject("CoinManager").addComponent<CoinManager>();
    }
    if (!survives(e, "AdsManager")) {
        AdIds ids = adIdsOf(e);
        engine::GameObject& o = e.createObject("AdsManager");
        // The flow comes first: its creation step removes a second copy before the rest runs.
        o.addComponent<AdsConfig>().isAdsAvalable = true;
        o.addComponent<BaseAdsHandler>(ids);
        o.addComponent<HeartManager>();
        o.addComponent<AdsManager>();
        // Present from the start, so the first video is loading before anyone asks for it.
        o.addComponent<AdiveryVideoAdHandler>(ids);
    }
}

}  // namespace game
