/*
 * Turns a package id into a store link and passes it to the platform's URL handler, stopping with
 * false at the first step that cannot go on.
 */
#include "game/menus/store_page.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform_hub.h"
#include "game/menus/link_checks.h"

namespace game {

bool openStorePage(engine::Engine& e, std::string_view packageId) {
    std::string link = marketLink(packageId);
    if (link.empty()) {
        engine::Log::warning("store page: refused package id '" + std::string(packageId) + "'");
        return false;
    }
    auto* hub = e.findSystem<engine::PlatformHub>();
    // The hub may exist without services, so both pointers are tested before openUrl.
    if (!hub || !hub->services) {
        engine::Log::warning("store page: no platform services to open " + link);
        return false;
    }
    return hub->services->openUrl(link);
}

}  // namespace game
