#pragma once
/// Opening an app's page in the phone's store ("market://details?id=" + package id) through the
/// platform services on the engine's hub. A package id that is not [A-Za-z0-9_.]+ is refused
/// with a log line and never reaches the URL handler.

#include <string_view>

namespace engine {
class Engine;
}

namespace game {

/// False when the id is refused or the engine has no platform services.
bool openStorePage(engine::Engine& engine, std::string_view packageId);

}  // namespace game
