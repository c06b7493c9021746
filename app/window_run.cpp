#include "window_run.h"

#include <chrono>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include "ads_commands.h"
#include "automation_driver.h"
#include "engine/core/input_axes.h"
#include "engine/core/log.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/sdl_platform_services.h"
#include "engine/platform/window.h"
#include "engine/render/scene_render.h"
#include "engine/ui/event_system.h"
#include "game_runtime.h"
#include "prefs_commands.h"
#include "ui_commands.h"

namespace pondrel {
namespace {

/// Longest step a slow frame may take, so a stall does not throw enemies across the arena.
constexpr double kMaxFrameSeconds = 0.1;

/// Hands the window's input to the game before the next frame.
void forwardInput(GameRuntime& runtime, const engine::InputFrame& input) {
    if (input.resized) runtime.setScreenSize(input.resized->width, input.resized->height);
    for (const engine::PointerEvent& p : input.pointers) runtime.routePointer(p);
    for (const engine::KeyChange& k : input.keys) runtime.routeKey(k.name, k.down);
    for (int i = 0; i < input.backPresses; ++i) runtime.back();
    if (input.focusLost) runtime.focusLost();
}

/// Swaps the frame just made if it was drawn (a frame the same as the one on screen is left
/// out and not swapped); true if it swapped.
bool showFrame(GameRuntime& runtime, engine::Window& window) {
    engine::RenderSystem* render = runtime.renderSystem();
    if (render && !render->drewLastFrame()) return false;
    window.swap();
    return true;
}

/// A window whose contents were lost or whose size changed draws its next frame in full.
void redrawIfLost(GameRuntime& runtime, const engine::InputFrame& input) {
    if (!input.exposed && !input.resized) return;
    if (engine::RenderSystem* render = runtime.renderSystem()) render->redrawNextFrame();
}

int screenshotMode(GameRuntime& runtime, engine::Window& window) {
    engine::Engine& e = runtime.engine();
    const Options& o = runtime.options();
    std::string error;
    bool written = false;
    for (int i = 1; i <= o.screenshotFrames; ++i) {
        forwardInput(runtime, window.pumpEvents());
        if (i == o.screenshotFrames) {
            runtime.renderSystem()->requestScreenshot(o.screenshotPath->string(),
                                                      [&](const std::string& err) {
                                                          error = err;
                                                          written = true;
                                                      });
        }
        e.frame(engine::Engine::kFixedDelta);
        showFrame(runtime, window);
    }
    if (!written || !error.empty()) {
        std::cerr << "pondrel: screenshot " << o.screenshotPath->string()
                  << " failed: " << (error.empty() ? "no frame was drawn" : error) << "\n";
        return 1;
    }
    return 0;
}

int automationInWindow(GameRuntime& runtime, engine::Window& window) {
    AutomationDriver driver(runtime.engine());
    registerPrefsCommand(driver, runtime.prefs());
    registerUiCommands(driver, runtime);
    registerAdsCommand(driver, runtime.engine());
    driver.setAfterFrame([&] {
        showFrame(runtime, window);
        // Input that arrived meanwhile is handled in the next stepped frame.
        forwardInput(runtime, window.pumpEvents());
    });
    driver.registerCommand("screenshot", [&](const engine::Json& req) {
        std::string path = AutomationDriver::requireString(req, "path");
        std::string error;
        bool written = false;
        runtime.renderSystem()->requestScreenshot(path, [&](const std::string& err) {
            error = err;
            written = true;
        });
        driver.stepFrames(1);
        if (!written) throw AutomationError("no frame was drawn");
        if (!error.empty()) throw AutomationError("screenshot failed: " + error);
        engine::Json out = driver.stateFields();
        out.set("path", path);
        return out;
    });
    return driver.run(std::cin, std::cout);
}

int playLoop(GameRuntime& runtime, engine::Window& window) {
    engine::Engine& e = runtime.engine();
    // Every pass reads the input and runs the frame; only a changed frame is drawn, and the
    // passes keep to the display's rate.
    engine::FramePacer pacer(window.refreshRate(), window.vsyncActive());
    auto last = std::chrono::steady_clock::now();
    while (!runtime.services().quitRequested()) {
        engine::InputFrame input = window.pumpEvents();
        if (input.quit) break;
        redrawIfLost(runtime, input);
        forwardInput(runtime, input);
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;
        e.frame(dt);
        engine::InputAxes::clear();
        bool swapped = showFrame(runtime, window);
        std::this_thread::sleep_until(pacer.passEnded(std::chrono::steady_clock::now(), swapped));
    }
    if (engine::RenderSystem* render = runtime.renderSystem()) {
        engine::Log::info("window: " + std::to_string(render->framesDrawn()) + " frames drawn, " +
                          std::to_string(render->framesSkipped()) + " left out unchanged" +
                          (pacer.vsyncTrusted() ? "" : ", paced by the clock"));
    }
    return 0;
}

}  // namespace

int runWindowed(const Options& options) {
    // Made while the window opens, which takes the longest part of start-up: none of it needs
    // the window.
    std::future<StartupPrelude> prelude =
        std::async(std::launch::async, &GameRuntime::prepare, std::cref(options));
    engine::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    config.vsync = !options.screenshotPath && !options.automation;
    std::unique_ptr<engine::Window> window;
    try {
        window = std::make_unique<engine::Window>(config);
    } catch (const engine::WindowError& e) {
        std::cerr << "pondrel: " << e.what() << "\n";
        return 1;
    }
    // Linked shader programs are kept with the player's data, so later starts skip the compiler.
    auto renderer =
        engine::createGlRenderer({resolveDataDirectory(options) / "cache" / "gl-programs.bin"});
    auto services = std::make_unique<engine::SdlPlatformServices>(*window);
    GameRuntime runtime(options, prelude.get(), std::move(services), renderer.get());
    engine::WindowSize size = window->size();
    runtime.setScreenSize(size.width, size.height);
    runtime.start();
    if (options.screenshotPath) return screenshotMode(runtime, *window);
    if (options.automation) return automationInWindow(runtime, *window);
    return playLoop(runtime, *window);
}

}  // namespace pondrel
