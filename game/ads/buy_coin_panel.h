#pragma once
/// The coin-pack tab: one button per pack, four to a row, each bought through the panel's store.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/shop_models.h"
#include "game/ads/shop_panel_fill.h"

namespace game {

class BuyCoinPanel : public engine::Behaviour {
  public:
    std::vector<BuyCoinModel> buyCoinModels;
    engine::Ref<engine::GameObject> buyCoinContent;
    ShopButtonTemplate tempButton;
    float itemSize = 150;
    Constant::InPurcheType inPurcheType = Constant::InPurcheType::CAFE_BAZAR;

    void start() override;
};

}  // namespace game
