#pragma once
/// Where the player's data lives when nothing says otherwise: the platform's preference path,
/// as SDL gives it (on Android the app's internal storage; on Linux $XDG_DATA_HOME/<app>, else
/// ~/.local/share/<app>). Asking never creates the folder.

#include <filesystem>
#include <string_view>

namespace engine {

/// The folder for `app`'s data; "" when the platform names none.
std::filesystem::path preferencePath(std::string_view app);

}  // namespace engine
