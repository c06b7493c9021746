/*
 * Turns app events into calls to registered listeners, in ascending order value. Background and
 * foreground events pass through one shared flag, so listeners hear each change once, while the
 * other events go through every time they are raised.
 */
#include "engine/core/app_lifecycle.h"

#include <algorithm>
#include <string>

#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {

std::string_view appEventName(AppEvent event) {
    switch (event) {
        case AppEvent::WillEnterBackground:
            return "willEnterBackground";
        case AppEvent::DidEnterBackground:
            return "didEnterBackground";
        case AppEvent::WillEnterForeground:
            return "willEnterForeground";
        case AppEvent::DidEnterForeground:
            return "didEnterForeground";
        case AppEvent::LowMemory:
            return "lowMemory";
        case AppEvent::Terminating:
            return "terminating";
        case AppEvent::ContextLost:
            return "contextLost";
    }
    return "unknown";
}

int AppLifecycle::add(Listener listener, int order) {
    int id = nextId_++;
    // The list stays sorted, and equal orders keep their arrival: with orders 0, 10, 10 in place,
    // another 10 goes in at index 3.
    auto at = std::upper_bound(listeners_.begin(), listeners_.end(), order,
                               [](int o, const Entry& e) { return o < e.order; });
    listeners_.insert(at, Entry{id, order, std::move(listener)});
    return id;
}

void AppLifecycle::remove(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void AppLifecycle::raise(AppEvent event) {
    bool toBackground =
        event == AppEvent::WillEnterBackground || event == AppEvent::DidEnterBackground;
    bool toForeground =
        event == AppEvent::WillEnterForeground || event == AppEvent::DidEnterForeground;
    // SDL sends both halves of each change; the first one that arrives does the work.
    if ((toBackground && background_) || (toForeground && !background_)) return;
    // Set before any listener runs, so a listener that raises the other half of the same change
    // returns early above. That skipped half is neither counted nor logged: after
    // WillEnterBackground, DidEnterBackground leaves its count as it was.
    if (toBackground) background_ = true;
    if (toForeground) background_ = false;
    ++counts_[static_cast<std::size_t>(event)];
    Log::info("app: " + std::string(appEventName(event)));
    // A copy: a listener may add or remove listeners.
    std::vector<Entry> now = listeners_;
    // A listener removed by an earlier one is still called this round, so what it captured must
    // outlive the loop; one added now first hears the next event.
    for (const Entry& e : now) {
        guarded("app event " + std::string(appEventName(event)), [&] { e.listener(event); });
    }
}

void raiseAppEvent(Engine& engine, AppEvent event) {
    engine.system<AppLifecycle>().raise(event);
}

}  // namespace engine
