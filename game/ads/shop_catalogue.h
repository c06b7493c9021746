#pragma once
/// The shop's content as data: coin packs (product ids, amounts, icons, caption keys), video
/// items (reward kinds) and heart offers (prices, amounts), read from assets/shop.json.

#include <filesystem>
#include <string>
#include <vector>

#include "game/ads/shop_models.h"

namespace game {

struct ShopCatalogue {
    std::vector<BuyCoinModel> packs;
    std::vector<ConvertAdsToCoinModel> videos;
    std::vector<ConvertCoinToExilirModel> heartOffers;
    /// Message keys of the coin-to-heart conversion.
    engine::LocalizedTextKey convertSuccess{"shop_convert_success"};
    engine::LocalizedTextKey convertFailure{"shop_convert_not_enough"};

    /// Reads and checks the file; throws engine::DataFileError naming the file and the field.
    /// Every pack's product id must be one of `productIds` (the store's list of the build).
    static ShopCatalogue load(const std::filesystem::path& file,
                              const std::vector<std::string>& productIds);
    static ShopCatalogue fromText(const std::string& text, const std::filesystem::path& name,
                                  const std::vector<std::string>& productIds);
    static std::filesystem::path defaultPath();
};

}  // namespace game
