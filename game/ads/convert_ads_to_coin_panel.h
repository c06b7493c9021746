#pragma once
/// The video tab: one button per rewarded-video item, four to a row.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/shop_models.h"
#include "game/ads/shop_panel_fill.h"

namespace game {

class ConvertAdsToCoinPanel : public engine::Behaviour {
  public:
    std::vector<ConvertAdsToCoinModel> convertAdsToCoinModels;
    engine::Ref<engine::GameObject> convertAdsToCoinModelsAppsContent;
    ShopButtonTemplate tempButton;
    float itemSize = 150;

    void start() override;
};

}  // namespace game
