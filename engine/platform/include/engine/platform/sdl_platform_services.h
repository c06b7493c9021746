#pragma once
/// The desktop's services over SDL: links through SDL_OpenURL (no shell), share by copying the
/// text to the clipboard, minimise for "send to background", quit through the event queue.

#include <functional>
#include <string>

#include "engine/platform/platform_services.h"

namespace engine {

class Window;

class SdlPlatformServices final : public PlatformServices {
  public:
    /// Hands a checked link to the system; returns whether it was accepted.
    using UrlOpener = std::function<bool(const std::string& url)>;

    /// `window` must outlive the services. Without an opener, links go to SDL_OpenURL.
    explicit SdlPlatformServices(Window& window, UrlOpener opener = {});

    bool openUrl(std::string_view url) override;
    ShareResult share(std::string_view title, std::string_view text) override;
    void sendToBackground() override;
    void quit() override;
    bool quitRequested() const override { return quitRequested_; }

  private:
    Window& window_;
    UrlOpener opener_;
    bool quitRequested_ = false;
};

}  // namespace engine
