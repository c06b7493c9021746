#pragma once
// The automation driver's `platform` command: what the game asked of the phone's services.

#include "automation_driver.h"
#include "engine/platform/platform_services.h"

namespace pondrel {

void registerPlatformCommand(AutomationDriver& driver,
                             const engine::RecordingPlatformServices& services);

}  // namespace pondrel
