#pragma once
// The automation driver's `ads` command: controls the simulated ad network (fill, load time,
// whether the next video is watched to its reward, errors, closing the video showing) and
// reports what it shows.

#include "automation_driver.h"

namespace engine {
class Engine;
}

namespace pondrel {

void registerAdsCommand(AutomationDriver& driver, engine::Engine& engine);

}  // namespace pondrel
