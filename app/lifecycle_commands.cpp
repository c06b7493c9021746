/*
 * Registers a driver command that turns an event name into lifecycle events on the runtime, which
 * records and raises them, and answers with the driver's state. The handler keeps references to
 * the driver and the runtime, so both must outlive its use, but it holds its own copy of
 * remakeContext.
 */
#include "lifecycle_commands.h"

#include <string>

#include "game_runtime.h"

namespace pondrel {

void registerLifecycleCommand(AutomationDriver& driver, GameRuntime& runtime,
                              const std::function<void()>& remakeContext) {
    driver.registerCommand(
        "lifecycle", [&driver, &runtime, remakeContext](const engine::Json& req) {
            using engine::AppEvent;
            std::string event = AutomationDriver::requireString(req, "event");
            // Each as the system sends it: the two halves of a change, one right after the other.
            if (event == "background") {
                runtime.appEvent(AppEvent::WillEnterBackground);
                runtime.appEvent(AppEvent::DidEnterBackground);
            } else if (event == "foreground") {
                runtime.appEvent(AppEvent::WillEnterForeground);
                runtime.appEvent(AppEvent::DidEnterForeground);
            } else if (event == "lowMemory") {
                runtime.appEvent(AppEvent::LowMemory);
            } else if (event == "contextLost") {
                // An empty function tests false, which is how a run without a window is told
                // apart.
                if (!remakeContext) {
                    throw AutomationError(
                        "lifecycle contextLost needs a window: run without --headless");
                }
                // The new context exists before the event is raised, so listeners can already
                // rebuild in it.
                remakeContext();
                runtime.appEvent(AppEvent::ContextLost);
            } else {
                throw AutomationError("lifecycle: unknown event '" + event +
                                      "' (background, foreground, lowMemory or contextLost)");
            }
            return driver.stateFields();
        });
}

}  // namespace pondrel
