/*
 * Opens an SDL window with an OpenGL context and links it to the frame loop. The constructor tries
 * the context kinds in order and keeps the first that works, together with which kind it was. Each
 * frame, pumpEvents() gathers the waiting SDL events into one InputFrame and swap() shows what was
 * drawn. If the context is lost, remakeContext() makes another of the same kind for the same
 * window. Impl owns the window, the context and SDL's video subsystem, and releases them in that
 * dependency order.
 */
#include "engine/platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "input_mapper.h"

namespace engine {
namespace {

struct ContextAttempt {
    const char* name;
    int profile;
    int major;
    int minor;
};

constexpr ContextAttempt kAttempts[] = {
    {"OpenGL ES 3.0", SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
    {"OpenGL 3.3 core", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3},
};

// SDL keeps these attributes globally, so the reset stops values set for one attempt from leaking
// into the next.
void setAttributes(const ContextAttempt& attempt) {
    // Every attribute must be set before the window exists.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, attempt.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attempt.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.minor);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString can return null, for instance with no current context, and a std::string must
    // not be built from null.
    return text ? text : "";
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    const ContextAttempt* attempt = nullptr;  ///< the kind of context the window got
    GlContextInfo info;
    platform_detail::InputMapper mapper;
    bool vsync = false;  ///< the swap interval of 1 was asked for and granted

    // The context must go before its window, and the video subsystem last. The null checks let an
    // Impl that was only partly set up be destroyed when the constructor throws.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Gives pixels, not window units: at a display scale of 2, an 800 by 600 window may have a
    // 1600 by 1200 drawable.
    WindowSize drawableSize() const {
        WindowSize s;
        SDL_GL_GetDrawableSize(window, &s.width, &s.height);
        return s;
    }
};

Window::Window(const WindowConfig& config) {
    // Touches arrive as touches only; mouse events made up from touches are dropped as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw WindowError(WindowError::Kind::NoDisplay,
                          std::string("no display could be opened (") + SDL_GetError() +
                              "); run with --headless to play without a window");
    }
    // With no display SDL falls back to a driver that shows nothing; a game in an invisible
    // window helps nobody. Asking for such a driver by name (tests do) is still allowed.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        // No Impl exists yet whose destructor would do this, so the subsystem is closed by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(WindowError::Kind::NoDisplay,
                          "no display found (neither DISPLAY nor WAYLAND_DISPLAY leads to one, "
                          "and SDL's '" +
                              driver +
                              "' driver shows nothing); run with --headless to play without a "
                              "window");
    }
    // From here on a throw destroys this local Impl, which cleans up whatever exists so far. It
    // moves into impl_ only once everything has succeeded.
    auto impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::string tried;
    for (const ContextAttempt& attempt : kAttempts) {
        if (!config.tryEs && attempt.profile == SDL_GL_CONTEXT_PROFILE_ES) continue;
        setAttributes(attempt);
        impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
        if (impl->window) {
            impl->context = SDL_GL_CreateContext(impl->window);
            if (impl->context) {
                impl->attempt = &attempt;
                break;
            }
        }
        // The error text is read before the cleanup below, whose SDL calls could replace it.
        tried += std::string(tried.empty() ? "" : "; ") + attempt.name + ": " + SDL_GetError();
        if (impl->window) SDL_DestroyWindow(impl->window);
        // Cleared so that neither the next attempt nor the destructor touches the destroyed
        // window. A new window is needed for each attempt because its pixel format is fixed when
        // it is created.
        impl->window = nullptr;
        SDL_GL_UnloadLibrary();
    }
    if (!impl->context) {
        throw WindowError(WindowError::Kind::NoGlContext,
                          "no GL context could be made; tried " + tried);
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (config.vsync) {
        // The interval is read back because a driver may accept the request without applying it;
        // vsync counts as active only when both calls agree.
        if (SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1) {
            impl->vsync = true;
        } else {
            Log::info(std::string("window: no vsync (") + SDL_GetError() +
                      "); frames are paced by the clock");
        }
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // The API is asked of the live context, not taken from the attempt, so the context must
    // already be current.
    impl->info.api = epoxy_is_desktop_gl() ? GlApi::Desktop : GlApi::Es;
    impl->info.version = glString(GL_VERSION);
    impl->info.renderer = glString(GL_RENDERER);
    Log::info("window: " + impl->info.version + " on " + impl->info.renderer);
    impl_ = std::move(impl);
}

Window::~Window() = default;

InputFrame Window::pumpEvents() {
    InputFrame frame;
    WindowSize logical;
    SDL_GetWindowSize(impl_->window, &logical.width, &logical.height);
    // The sizes are refreshed before the first event is handled, since the window may have changed
    // since the last frame.
    impl_->mapper.setSizes(logical, impl_->drawableSize());
    SDL_Event event;
    while (SDL_PollEvent(&event)) impl_->mapper.handle(event, frame);
    if (impl_->mapper.resizeSeen()) {
        impl_->mapper.clearResize();
        // Several resizes in one pump become a single one, carrying the size read after the queue
        // has been emptied.
        frame.resized = impl_->drawableSize();
    }
    return frame;
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

bool Window::vsyncActive() const {
    return impl_->vsync;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when it does not know it; that case and a failed query both fall
    // back to 60.
    if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

WindowSize Window::size() const {
    return impl_->drawableSize();
}

const GlContextInfo& Window::contextInfo() const {
    return impl_->info;
}

void Window::minimise() {
    SDL_MinimizeWindow(impl_->window);
}

// The window stays, so the new context is asked for with the attributes the window was made with.
// GL objects of the old context are gone with it, and their owners must create them again.
void Window::remakeContext() {
    SDL_GL_MakeCurrent(impl_->window, nullptr);
    SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    setAttributes(*impl_->attempt);
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        throw WindowError(WindowError::Kind::NoGlContext,
                          std::string("the GL context was lost and no new one could be made (") +
                              impl_->attempt->name + ": " + SDL_GetError() + ")");
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // The interval is applied again for the new context, following what was granted at
    // construction.
    SDL_GL_SetSwapInterval(impl_->vsync ? 1 : 0);
    Log::info("window: GL context made again: " + glString(GL_VERSION));
}

}  // namespace engine
