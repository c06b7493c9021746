#pragma once
/// The services that live through the whole run: the "CoinManager" object and the "AdsManager"
/// object (the rewarded-video flow, the ad dispatcher with its video handler, the heart store
/// and the heart operations). The splash scene makes them; a scene loaded without the splash
/// (the driver's load, --scene) makes the ones that are missing.

#include "engine/core/engine.h"
#include "game/ads/base_ads_handler.h"

namespace game {

/// The ad ids of the build settings.
AdIds adIdsOf(engine::Engine& engine);
/// Makes "CoinManager" and "AdsManager" unless they already survive scene loads.
void makePersistentServices(engine::Engine& engine);

}  // namespace game
