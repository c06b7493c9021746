#pragma once
/// How behaviours reach the phone's services and the store's billing client: the program puts
/// them here once at start; the hub does not own them.

#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"
#include "engine/platform/billing_client.h"
#include "engine/platform/platform_services.h"

namespace engine {

class PlatformHub : public EngineSystem {
  public:
    static constexpr SystemSchedule kSchedule = schedules::kService;
    PlatformServices* services = nullptr;
    BillingClient* billing = nullptr;
};

/// The services set on the hub; throws EngineError when none are set.
PlatformServices& platformServices(Engine& engine);
BillingClient& billingClient(Engine& engine);

}  // namespace engine
