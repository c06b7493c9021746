/*
 * Finds the "AdsManager" object at start, keeps its AdsConfig, and on a click passes it the reward
 * kind of this item.
 */
#include "game/ads/convert_ads_to_coin_listener.h"

#include "engine/core/engine.h"
#include "game/ads/ads_config.h"

namespace game {

void ConvertAdsToCoinListener::start() {
    engine::GameObject* o = engine().find("AdsManager");
    tapsellAds = o ? o->getComponent<AdsConfig>() : nullptr;
}

void ConvertAdsToCoinListener::ConvertAdsToCoinClickListener() {
    tapsellAds->ShowTapsellRewardVideo(coinModel.adsType);
}

}  // namespace game
