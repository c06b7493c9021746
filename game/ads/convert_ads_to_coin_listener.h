#pragma once
/// The behaviour on a shop video button: asks the rewarded-video flow for a video of its item's
/// reward kind.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/shop_models.h"

namespace game {

class AdsConfig;

class ConvertAdsToCoinListener : public engine::Behaviour {
  public:
    ConvertAdsToCoinModel coinModel;
    engine::Ref<AdsConfig> tapsellAds;

    void start() override;
    void setConvertAdsToCoinModel(const ConvertAdsToCoinModel& model) { coinModel = model; }
    void ConvertAdsToCoinClickListener();
};

}  // namespace game
