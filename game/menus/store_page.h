#pragma once
/// Opening an app's page in the phone's store ("market://details?id=" + package id). A
/// package id is letters, digits, '_' and '.' only: anything else is refused with a log line
/// and never reaches the URL handler.

#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace game {

bool isValidPackageId(std::string_view packageId);
/// "market://details?id=" + packageId.
std::string storePageUrl(std::string_view packageId);
/// Opens the store page through the engine's platform services; false when the id is
/// refused or no services are present.
bool openStorePage(engine::Engine& engine, std::string_view packageId);

}  // namespace game
