#pragma once
// Opens a window for tests that need SDL video and GL. Without an X display the offscreen driver is
// tried; when neither works the test skips itself with the reason.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/window.h"

namespace test_support {

inline std::unique_ptr<engine::Window> openTestWindow(engine::WindowConfig config,
                                                      std::string& whyNot) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    config.vsync = false;
    try {
        return std::make_unique<engine::Window>(config);
    } catch (const engine::WindowError& e) {
        whyNot = e.what();
        return nullptr;
    }
}

}  // namespace test_support
