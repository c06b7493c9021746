#include "engine/platform/data_directory.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace engine {

std::filesystem::path preferencePath(std::string_view app) {
#ifdef __ANDROID__
    // The app's internal storage, which Android keeps private and removes with the app.
    char* path = SDL_GetPrefPath("", std::string(app).c_str());
    if (!path) return {};
    std::filesystem::path out(path);
    SDL_free(path);
    return out;
#else
    // SDL_GetPrefPath("", app) answers the same on Linux but makes the folder, and a reading
    // tool (--prefs-dump) must create nothing: the same rule, without the side effect.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / app;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / app;
    }
    return {};
#endif
}

}  // namespace engine
