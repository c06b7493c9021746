/*
 * Reads the shop's JSON data into coin packs, video items and heart offers, checking the entries
 * as it goes. load and fromText differ only in where the text comes from; both pass a DataFile to
 * read, which fills the catalogue through the small checked readers above it. The first bad value
 * ends the reading through DataFile::fail, which is given a field path such as "packs[2].amount".
 */
#include "game/ads/shop_catalogue.h"

#include <algorithm>

#include "engine/data/data_file.h"

namespace game {

namespace {

// The reference points into f, so f has to outlive it. An empty list passes and leaves that part
// of the catalogue empty.
const engine::Json& list(const engine::DataFile& f, const char* field) {
    const engine::Json& v = f.require(field);
    if (!v.isArray()) f.fail(field, "must be a list");
    return v;
}

std::string text(const engine::DataFile& f, const engine::Json& item, const std::string& field,
                 const char* member) {
    const engine::Json* v = item.isObject() ? item.find(member) : nullptr;
    // The code relies on fail not returning: v may be null here and is dereferenced right after.
    if (!v || !v->isString() || v->asString().empty()) {
        f.fail(field + "." + member, "must be a non-empty string");
    }
    return v->asString();
}

int count(const engine::DataFile& f, const engine::Json& item, const std::string& field,
          const char* member) {
    const engine::Json* v = item.isObject() ? item.find(member) : nullptr;
    // The range is tested on the wide value, so the cast to int below loses nothing. The lower
    // bound matters to the shop too: a negative coinAmount would pass the balance check of the
    // coin-to-heart conversion.
    if (!v || !v->isInteger() || v->asInt() <= 0 || v->asInt() > 1'000'000) {
        f.fail(field + "." + member, "must be a whole number from 1 to 1000000");
    }
    return static_cast<int>(v->asInt());
}

Constant::AdsType adsType(const engine::DataFile& f, const std::string& field,
                          const std::string& name) {
    using T = Constant::AdsType;
    // A reward kind added to AdsType has to be added to this list as well, or its name is refused
    // in the data.
    for (T t :
         {T::ADD_COIN, T::GAME_OVER, T::ADD_HEART_HOME, T::ADD_HEART_GAME, T::ADD_HEART_PANEL}) {
        if (toString(t) == name) return t;
    }
    f.fail(field + ".adsType", "is not a reward kind");
}

ShopCatalogue read(const engine::DataFile& f, const std::vector<std::string>& productIds) {
    ShopCatalogue c;
    const engine::Json& packs = list(f, "packs");
    for (std::size_t i = 0; i < packs.size(); ++i) {
        std::string field = "packs[" + std::to_string(i) + "]";
        BuyCoinModel m;
        m.productId = text(f, packs[i], field, "productId");
        // Price queries, purchases and credits all go by this id, so one the settings do not list
        // stops the load.
        if (std::find(productIds.begin(), productIds.end(), m.productId) == productIds.end()) {
            f.fail(field + ".productId", "is not one of the store's product ids in the settings");
        }
        m.amount = count(f, packs[i], field, "amount");
        m.icon = text(f, packs[i], field, "icon");
        m.description = {text(f, packs[i], field, "caption")};
        // Leaving "store" out has the same effect as "CAFE_BAZAR": purcheType keeps the model's
        // default. The text calls above have already refused an entry that is not an object, so
        // find can be called directly.
        if (const engine::Json* store = packs[i].find("store")) {
            if (!store->isString()) f.fail(field + ".store", "must be CAFE_BAZAR or GOOGLE_PLAY");
            if (store->asString() == "GOOGLE_PLAY") {
                m.purcheType = Constant::InPurcheType::GOOGLE_PLAY;
            } else if (store->asString() != "CAFE_BAZAR") {
                f.fail(field + ".store", "must be CAFE_BAZAR or GOOGLE_PLAY");
            }
        }
        c.packs.push_back(std::move(m));
    }
    const engine::Json& videos = list(f, "videos");
    for (std::size_t i = 0; i < videos.size(); ++i) {
        std::string field = "videos[" + std::to_string(i) + "]";
        ConvertAdsToCoinModel m;
        m.adsType = adsType(f, field, text(f, videos[i], field, "adsType"));
        m.icon = text(f, videos[i], field, "icon");
        m.description = {text(f, videos[i], field, "caption")};
        c.videos.push_back(std::move(m));
    }
    const engine::Json& offers = list(f, "heartOffers");
    for (std::size_t i = 0; i < offers.size(); ++i) {
        std::string field = "heartOffers[" + std::to_string(i) + "]";
        ConvertCoinToExilirModel m;
        m.coinAmount = count(f, offers[i], field, "coinAmount");
        m.exilirAmount = count(f, offers[i], field, "exilirAmount");
        m.icon = text(f, offers[i], field, "icon");
        m.description = {text(f, offers[i], field, "caption")};
        c.heartOffers.push_back(std::move(m));
    }
    // Both messages are asked for even when the three lists are empty.
    c.convertSuccess = {f.requireString("messages.convertSuccess")};
    c.convertFailure = {f.requireString("messages.convertFailure")};
    return c;
}

}  // namespace

ShopCatalogue ShopCatalogue::load(const std::filesystem::path& file,
                                  const std::vector<std::string>& productIds) {
    return read(engine::DataFile::load(file), productIds);
}

ShopCatalogue ShopCatalogue::fromText(const std::string& text, const std::filesystem::path& name,
                                      const std::vector<std::string>& productIds) {
    return read(engine::DataFile::fromText(text, name), productIds);
}

std::filesystem::path ShopCatalogue::defaultPath() {
    return engine::assetsDirectory() / "shop.json";
}

}  // namespace game
