#pragma once
/// What the operating system does to the app, as engine events: a phone sends the app to the
/// background and back, warns of low memory, may take the GL context away while the app is
/// hidden, and may end the process. The platform layer raises them (from SDL's app events, or
/// the driver's `lifecycle` command); engine modules and the game listen here. Main thread.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

enum class AppEvent : std::uint8_t {
    WillEnterBackground,  ///< about to be hidden: save now, the process may be killed after it
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground,
    LowMemory,    ///< drop whatever can be made again
    Terminating,  ///< the process ends after this: commit and close
    ContextLost,  ///< every GPU resource is gone; the renderer makes them again
};

std::string_view appEventName(AppEvent event);

class AppLifecycle : public EngineSystem {
  public:
    static constexpr SystemSchedule kSchedule{0, 0};
    using Listener = std::function<void(AppEvent)>;

    /// Listeners run in `order` (lower first; ties in the order they were added). Returns an id
    /// for remove().
    int add(Listener listener, int order = 100);
    void remove(int id);

    /// Tells every listener; one that throws is logged and the others still hear it. An
    /// event that changes nothing (a second background, a foreground while in front) is
    /// dropped, so listeners may pair their steps.
    void raise(AppEvent event);

    /// Between a background event and the next foreground one.
    bool inBackground() const { return background_; }
    /// How many times each event was passed on to the listeners.
    int count(AppEvent event) const { return counts_[static_cast<std::size_t>(event)]; }

  private:
    struct Entry {
        int id;
        int order;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    bool background_ = false;
    int counts_[7] = {};
};

/// Shorthand: engine.system<AppLifecycle>().raise(event).
void raiseAppEvent(Engine& engine, AppEvent event);

}  // namespace engine
