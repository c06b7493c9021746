#pragma once
// The driver's `lifecycle` command: what a phone does to the app (background, foreground, low
// memory, a lost GL context), routed through the same engine events as the system's own.

#include <functional>

#include "automation_driver.h"

namespace pondrel {

class GameRuntime;

/// `remakeContext` destroys the window's GL context and makes it again (windowed runs); without
/// it `contextLost` is refused, as there is no context to lose.
void registerLifecycleCommand(AutomationDriver& driver, GameRuntime& runtime,
                              const std::function<void()>& remakeContext = {});

}  // namespace pondrel
