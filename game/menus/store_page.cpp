#include "game/menus/store_page.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform_system.h"

namespace game {

bool isValidPackageId(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.';
    });
}

std::string storePageUrl(std::string_view packageId) {
    return "market://details?id=" + std::string(packageId);
}

bool openStorePage(engine::Engine& e, std::string_view packageId) {
    if (!isValidPackageId(packageId)) {
        engine::Log::warning("store page: refused package id '" + std::string(packageId) + "'");
        return false;
    }
    engine::PlatformServices* services = engine::PlatformServicesSystem::find(e);
    if (!services) {
        engine::Log::warning("store page: no platform services to open " + storePageUrl(packageId));
        return false;
    }
    return services->openUrl(storePageUrl(packageId));
}

}  // namespace game
