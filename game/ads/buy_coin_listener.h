#pragma once
/// The behaviour on a coin-pack button: holds its pack and starts its purchase on a click.

#include "engine/core/component.h"
#include "game/ads/shop_models.h"

namespace game {

class BuyCoinListener : public engine::Behaviour {
  public:
    BuyCoinModel coinModel;

    void setCoinModel(const BuyCoinModel& model) { coinModel = model; }
    void BuyCoinClickListener();
    void BuyCoinCafeBazarClickListener();
    void BuyCoinGooglePlayClickListener();
};

}  // namespace game
