#pragma once
/// The shop's records: a coin pack sold through the store, a rewarded-video item and a
/// coin-to-heart offer. Their values are data (assets/shop.json).

#include <string>

#include "engine/i18n/localized_text.h"
#include "game/state/constant.h"

namespace game {

struct BuyCoinModel {
    std::string icon;  ///< icon file stem under assets/icons
    engine::LocalizedTextKey description;
    std::string productId;
    Constant::InPurcheType purcheType = Constant::InPurcheType::CAFE_BAZAR;
    int amount = 0;
};

struct ConvertAdsToCoinModel {
    std::string icon;
    engine::LocalizedTextKey description;
    Constant::AdsType adsType = Constant::AdsType::ADD_COIN;
};

struct ConvertCoinToExilirModel {
    std::string icon;
    engine::LocalizedTextKey description;
    int coinAmount = 0;
    int exilirAmount = 0;
};

}  // namespace game
