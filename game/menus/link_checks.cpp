/*
 * Accepts or rejects strings by plain character tests, without parsing them, and builds a store
 * link only from an id that passes.
 */
#include "game/menus/link_checks.h"

#include <algorithm>
#include <cctype>

namespace game {

bool isPackageId(std::string_view id) {
    // The cast is needed because std::isalnum is undefined for negative values other than EOF,
    // which a plain char can hold.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    });
}

bool isHttpsUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    // Rejects the bare scheme as well, and keeps url[i] in range in the loop below.
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    // No spaces or control characters inside a link handed to the system.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

std::string marketLink(std::string_view packageId) {
    if (!isPackageId(packageId)) return {};
    return "market://details?id=" + std::string(packageId);
}

}  // namespace game
