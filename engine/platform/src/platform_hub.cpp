/*
 * Fetches the platform services or the billing client from the engine's PlatformHub, and throws an
 * EngineError when none is installed.
 */
#include "engine/platform/platform_hub.h"

namespace engine {

PlatformServices& platformServices(Engine& engine) {
    PlatformHub& hub = engine.system<PlatformHub>();
    if (!hub.services) throw EngineError("no platform services installed");
    return *hub.services;
}

BillingClient& billingClient(Engine& engine) {
    PlatformHub& hub = engine.system<PlatformHub>();
    if (!hub.billing) throw EngineError("no billing client installed");
    return *hub.billing;
}

}  // namespace engine
