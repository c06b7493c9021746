#pragma once
/// Delayed and repeating calls by method name, run in FramePhase::Timers on the game clock.
/// A delay of 0 fires in the Timers phase of the same frame (of the next frame when started
/// after that phase). A repeating timer catches up: if several periods passed in one frame it
/// fires once for each. A throwing call is logged; a repeating timer goes on.
///
/// Timers of a destroyed behaviour are dropped. A timer keeps running while its behaviour is
/// disabled or its object inactive, as on the platform the game was designed on: code that
/// must stop its ticks cancels them (cancelInvoke). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/system_schedules.h"

namespace engine {

class TimerSystem : public EngineSystem {
  public:
    explicit TimerSystem(Engine& engine);
    static constexpr SystemSchedule kSchedule = schedules::kTimers;

    /// Calls `fn` after `delaySeconds`, then every `periodSeconds`, until cancelled. Throws
    /// std::invalid_argument for a period below 0.00001 s (or not a number).
    void invokeRepeating(Behaviour& owner, std::string name, std::function<void()> fn,
                         float delaySeconds, float periodSeconds);
    /// Calls `fn` once after `delaySeconds`.
    void invoke(Behaviour& owner, std::string name, std::function<void()> fn, float delaySeconds);
    /// Cancels every timer of `owner` under `name` (or all of them).
    void cancelInvoke(const Component& owner, std::string_view name);
    void cancelInvoke(const Component& owner);
    bool isInvoking(const Component& owner, std::string_view name) const;
    bool isInvoking(const Component& owner) const;
    std::size_t count() const;

    void onPhase(FramePhase phase) override;
    void onComponentDestroyed(Component& c) override;

  private:
    struct Timer {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        std::string name;
        std::function<void()> fn;
        double firstDue = 0;  ///< game-clock reading of the first call
        double period = 0;    ///< 0 for a one-shot call
        std::int64_t fired = 0;
        bool cancelled = false;
    };
    void add(Behaviour& owner, std::string name, std::function<void()> fn, float delay,
             double period);

    Engine& engine_;
    std::vector<std::unique_ptr<Timer>> timers_;
};

/// Convenience through the behaviour's engine (see TimerSystem).
void invokeRepeating(Behaviour& owner, std::string name, std::function<void()> fn,
                     float delaySeconds, float periodSeconds);
void invoke(Behaviour& owner, std::string name, std::function<void()> fn, float delaySeconds);
void cancelInvoke(Behaviour& owner, std::string_view name);
void cancelInvoke(Behaviour& owner);
bool isInvoking(Behaviour& owner, std::string_view name);

}  // namespace engine
