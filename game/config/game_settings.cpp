/*
 * Turns the settings JSON into a checked GameSettings. load and fromText differ only in where the
 * text comes from; both pass a DataFile to read, which stops at the first bad field, so a caller
 * gets complete settings or an exception. The two package ids are optional and keep the struct's
 * defaults when the file leaves them out.
 */
#include "game/config/game_settings.h"

#include <stdexcept>

#include "engine/data/data_file.h"

namespace game {

std::array<std::uint8_t, 8> parseSaltHex(const std::string& hex) {
    // Checked first, so the loop below can index hex[0] to hex[15] without running past the end.
    if (hex.size() != 16) throw std::invalid_argument("must be exactly 16 hex digits");
    std::array<std::uint8_t, 8> out{};
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("must be exactly 16 hex digits");
    };
    for (std::size_t i = 0; i < 8; ++i) {
        // The high digit comes first: "a3" gives 10 * 16 + 3 = 163.
        out[i] = static_cast<std::uint8_t>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
    }
    return out;
}

namespace {

bool isPackageIdText(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string requireUrl(const engine::DataFile& f, const char* field) {
    std::string v = f.requireString(field);
    if (v.rfind("https://", 0) != 0 && v.rfind("http://", 0) != 0) {
        f.fail(field, "must be an http(s) address");
    }
    return v;
}

GameSettings read(const engine::DataFile& f) {
    GameSettings s;
    try {
        s.cipherSalt = parseSaltHex(f.requireString("cipherSalt"));
    } catch (const std::invalid_argument& e) {
        // parseSaltHex knows neither file nor field, so its message is passed on through the
        // DataFile, which does.
        f.fail("cipherSalt", e.what());
    }
    s.adAppId = f.requireString("ads.appId");
    s.adRewardedPlacementId = f.requireString("ads.rewardedPlacementId");
    s.adBannerPlacementId = f.requireString("ads.bannerPlacementId");
    s.storePublicKey = f.requireString("store.publicKey");
    s.storeWebAddress = requireUrl(f, "store.webAddress");
    const engine::Json& ids = f.require("store.productIds");
    // An empty list passes and leaves storeProductIds empty.
    if (!ids.isArray()) f.fail("store.productIds", "must be a list of product ids");
    for (const auto& id : ids.asArray()) {
        if (!id.isString() || id.asString().empty()) {
            f.fail("store.productIds", "must hold non-empty strings");
        }
        s.storeProductIds.push_back(id.asString());
    }
    s.privacyPolicyUrl = requireUrl(f, "privacyPolicyUrl");
    // requireUrl also accepts http, so this field needs the narrower test.
    if (s.privacyPolicyUrl.rfind("https://", 0) != 0) {
        f.fail("privacyPolicyUrl", "must be an https address");
    }
    const engine::Json& store = f.require("store");
    // Each value points at a member of s, so writing through it replaces that member's default.
    for (auto [name, value] : {std::pair{"sharePackageId", &s.sharePackageId},
                               std::pair{"ratePackageId", &s.ratePackageId}}) {
        // Only an absent key keeps the default; one that is present but empty fails
        // isPackageIdText.
        if (!store.isObject() || !store.contains(name)) continue;
        std::string field = std::string("store.") + name;
        *value = f.requireString(field);
        if (!isPackageIdText(*value)) f.fail(field, "must be a package id of [A-Za-z0-9_.]");
    }
    return s;
}

}  // namespace

GameSettings GameSettings::load(const std::filesystem::path& file) {
    return read(engine::DataFile::load(file));
}

GameSettings GameSettings::fromText(const std::string& text, const std::filesystem::path& name) {
    return read(engine::DataFile::fromText(text, name));
}

std::filesystem::path GameSettings::defaultPath() {
    return engine::assetsDirectory() / "settings.json";
}

}  // namespace game
