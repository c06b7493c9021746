/*
 * Registers a command that lets a driver client steer the simulated ad network and read back its
 * state. The handler works in three stages: it reads and checks the request, applies the settings
 * and events, then builds the answer from the network as it stands afterwards. A request without
 * arguments therefore serves as a plain query.
 */
#include "ads_commands.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/platform/simulated_ad_network.h"

namespace pondrel {

using engine::Json;

namespace {
/// Longest load time the command takes: a day.
constexpr double kMaxLoadSeconds = 86400;

// Absent and null both give an empty optional, which leaves the setting as it was, while an
// explicit false is applied. The fallback passed to optionalBool is never used, because both cases
// that need it have already returned.
std::optional<bool> optionalFlag(const Json& req, const char* name) {
    if (!req.contains(name) || req.find(name)->isNull()) return std::nullopt;
    return AutomationDriver::optionalBool(req, name, false);
}
}  // namespace

void registerAdsCommand(AutomationDriver& driver, engine::Engine& engine) {
    driver.registerCommand("ads", [&engine](const Json& req) {
        // The network is looked up per request, so registration succeeds with another ad network
        // too and the refusal comes when the command is used.
        auto* simulated = dynamic_cast<engine::SimulatedAdNetwork*>(&engine::adNetwork(engine));
        if (!simulated)
            throw AutomationError("the ad network of this run is not the simulated one");
        engine::SimulatedAdNetwork& network = *simulated;
        // Every argument is checked before any is applied, so a refused request changes nothing.
        std::optional<bool> fill = optionalFlag(req, "fill");
        std::optional<bool> finish = optionalFlag(req, "finish");
        std::optional<bool> close = optionalFlag(req, "close");
        std::optional<double> loadSeconds;
        if (req.contains("loadSeconds") && !req.find("loadSeconds")->isNull()) {
            double v = AutomationDriver::requireNumber(req, "loadSeconds");
            if (v < 0 || v > kMaxLoadSeconds) {
                throw AutomationError("argument 'loadSeconds' must be between 0 and 86400");
            }
            loadSeconds = v;
        }
        std::optional<std::string> error;
        if (req.contains("error") && !req.find("error")->isNull()) {
            error = AutomationDriver::requireString(req, "error");
        }
        if (close.value_or(false) && !network.videoShowing()) {
            throw AutomationError("no video is showing to close");
        }

        engine::SimulatedAdSettings& s = network.settings();
        if (fill) s.fill = *fill;
        if (loadSeconds) s.loadSeconds = *loadSeconds;
        if (finish) s.finish = *finish;
        if (error) network.raiseError(*error);
        if (close.value_or(false)) network.close();

        Json out = Json::object();
        out.set("videoLoaded", network.anyVideoLoaded());
        out.set("videoShowing", network.videoShowing());
        out.set("bannerLoaded", network.anyBannerLoaded());
        out.set("bannerShown", network.anyBannerShown());
        // With no app id configured the field is still present, as null.
        std::optional<std::string> appId = network.configuredAppId();
        out.set("configuredAppId", appId ? Json(*appId) : Json());
        return out;
    });
}

}  // namespace pondrel
