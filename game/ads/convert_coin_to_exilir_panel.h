#pragma once
/// The heart tab: one button per coin-to-heart offer, two to a row.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/shop_models.h"
#include "game/ads/shop_panel_fill.h"

namespace game {

class ConvertCoinToExilirPanel : public engine::Behaviour {
  public:
    std::vector<ConvertCoinToExilirModel> convertCoinToExilirModels;
    engine::Ref<engine::GameObject> convertAdsToCoinModelsAppsContent;
    ShopButtonTemplate tempButton;
    float itemSize = 200;

    void start() override;
};

}  // namespace game
