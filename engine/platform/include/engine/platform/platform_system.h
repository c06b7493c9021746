#pragma once
/// The phone's services as an engine system, so behaviours reach open-URL, share, quit and
/// send-to-background through the engine they run in. The app adds it with the services it
/// owns (they must outlive the engine). Main thread only.

#include "engine/core/engine.h"
#include "engine/platform/platform_services.h"

namespace engine {

class PlatformServicesSystem : public EngineSystem {
  public:
    static constexpr SystemSchedule kSchedule{0, 0};
    explicit PlatformServicesSystem(PlatformServices& services) : services_(services) {}
    PlatformServices& services() { return services_; }
    /// The services of `engine`, or null when the app gave none (tests of single behaviours).
    static PlatformServices* find(const Engine& engine) {
        auto* s = engine.findSystem<PlatformServicesSystem>();
        return s ? &s->services() : nullptr;
    }

  private:
    PlatformServices& services_;
};

}  // namespace engine
