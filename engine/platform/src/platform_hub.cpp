#include "engine/platform/platform_hub.h"

namespace engine {

PlatformHub& platformHub(Engine& engine) {
    if (auto* hub = engine.system<PlatformHub>()) return *hub;
    return engine.addSystem<PlatformHub>();
}

PlatformServices& platformServices(Engine& engine) {
    PlatformHub& hub = platformHub(engine);
    if (!hub.services) throw EngineError("no platform services installed");
    return *hub.services;
}

BillingClient& billingClient(Engine& engine) {
    PlatformHub& hub = platformHub(engine);
    if (!hub.billing) throw EngineError("no billing client installed");
    return *hub.billing;
}

}  // namespace engine
