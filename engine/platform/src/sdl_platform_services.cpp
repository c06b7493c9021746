/*
 * Carries out platform requests on a desktop through SDL: links, sharing by clipboard, minimising
 * and quitting. The window is held by reference and has to outlive this object.
 */
#include "engine/platform/sdl_platform_services.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/platform/window.h"

namespace engine {

SdlPlatformServices::SdlPlatformServices(Window& window, UrlOpener opener)
    : window_(window), opener_(std::move(opener)) {
    // An opener passed in replaces SDL's, but like it receives only links that passed the check in
    // openUrl().
    if (!opener_) {
        opener_ = [](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) {
                Log::warning("openUrl: the system could not open '" + url + "': " + SDL_GetError());
                return false;
            }
            return true;
        };
    }
}

bool SdlPlatformServices::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Log::warning("openUrl: refused a link that is not http(s) or market: '" + std::string(url) +
                     "'");
        return false;
    }
    return opener_(std::string(url));
}

ShareResult SdlPlatformServices::share(std::string_view /*title*/, std::string_view text) {
    // A desktop has no share sheet: the text goes to the clipboard and the caller says so.
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        Log::warning(std::string("share: could not put the text on the clipboard: ") +
                     SDL_GetError());
        return ShareResult::Failed;
    }
    return ShareResult::CopiedToClipboard;
}

void SdlPlatformServices::sendToBackground() {
    window_.minimise();
}

void SdlPlatformServices::quit() {
    quitRequested_ = true;
    // Quitting is a request: the event waits in SDL's queue until a later pump reads it, so the
    // current frame carries on.
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

}  // namespace engine
