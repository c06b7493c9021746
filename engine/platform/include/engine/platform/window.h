#pragma once
/// The desktop window with its GL context (OpenGL ES 3.0, or desktop GL 3.3 core where ES is
/// missing) and its input. One per process, main thread only; the context is current on the
/// creating thread for the window's lifetime.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/platform/input.h"

namespace engine {

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool visible = true;
    bool tryEs = true;  ///< false goes straight to desktop GL 3.3 core (tests of the fallback)
    std::string title = "Pondrel";
};

enum class GlApi { Es, Desktop };

struct GlContextInfo {
    GlApi api = GlApi::Es;
    std::string version;   ///< GL_VERSION, e.g. "OpenGL ES 3.2 Mesa 22.3.6"
    std::string renderer;  ///< GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
};

/// Window creation failed; what() says why and what was tried.
class WindowError : public std::runtime_error {
  public:
    enum class Kind { NoDisplay, NoGlContext };
    WindowError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class Window {
  public:
    /// Opens the window and makes its context current; throws WindowError.
    explicit Window(const WindowConfig& config = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Reads every pending event; call once per frame before the frame's updates.
    InputFrame pumpEvents();
    /// Shows the frame drawn since the last swap.
    void swap();
    /// True when the swap interval asked for (WindowConfig::vsync) was granted, as the driver
    /// reads it back: swap() then waits for the display. A driver may still not wait (a
    /// virtual display); engine::FramePacer checks that from the swaps' timing.
    bool vsyncActive() const;
    /// The display's refresh rate in Hz, 60 when it reports none.
    int refreshRate() const;

    /// The drawable's size in pixels (what the renderer draws and pointers are measured in).
    WindowSize size() const;
    const GlContextInfo& contextInfo() const;

    void minimise();

    /// Destroys the GL context, with every object in it, and makes a new one of the same kind
    /// current: what a phone does to a hidden app. The renderer must then make its objects
    /// again (Renderer::rebuildAfterContextLoss). Throws WindowError when no new context
    /// can be made.
    void remakeContext();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
