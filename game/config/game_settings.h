#pragma once
// The build settings read at start from assets/settings.json: the ad network's ids, the store's
// key, address and products, the privacy-policy page and the cipher salt.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct GameSettings {
    std::array<std::uint8_t, 8> cipherSalt{};
    std::string adAppId;
    std::string adRewardedPlacementId;
    std::string adBannerPlacementId;
    std::string storePublicKey;  ///< Base64 of the store's RSA public key; may be empty
    std::string storeWebAddress;
    std::vector<std::string> storeProductIds;
    std::string privacyPolicyUrl;
    /// Package ids of the share link and of the store-rating prompt ([A-Za-z0-9_.]+).
    std::string sharePackageId = "com.falvin.mossbeck";
    std::string ratePackageId = "com.falvin.pondrel";

    /// Reads and checks the file; throws engine::DataFileError naming the file and the field.
    static GameSettings load(const std::filesystem::path& file);
    static GameSettings fromText(const std::string& text, const std::filesystem::path& name);
    /// assets/settings.json in the assets folder.
    static std::filesystem::path defaultPath();
};

/// 16 hex digits to 8 bytes; throws std::invalid_argument for anything else.
std::array<std::uint8_t, 8> parseSaltHex(const std::string& hex);

}  // namespace game
