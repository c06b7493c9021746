#include "window_run.h"

#include <chrono>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include "ads_commands.h"
#include "automation_driver.h"
#include "engine/core/app_lifecycle.h"
#include "engine/core/input_axes.h"
#include "engine/core/log.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/sdl_platform_services.h"
#include "engine/platform/window.h"
#include "engine/render/scene_render.h"
#include "engine/ui/event_system.h"
#include "game_runtime.h"
#include "kept_replays.h"
#include "lifecycle_commands.h"
#include "prefs_commands.h"
#include "replay_player.h"
#include "ui_commands.h"

namespace pondrel {
namespace {

/// Longest step a slow frame may take, so a stall does not throw enemies across the arena.
constexpr double kMaxFrameSeconds = 0.1;
/// How often a hidden app looks for the system's events.
constexpr std::chrono::milliseconds kBackgroundPoll{50};

/// Hands the window's input to the game before the next frame.
void forwardInput(GameRuntime& runtime, const engine::InputFrame& input) {
    if (input.resized) runtime.setScreenSize(input.resized->width, input.resized->height);
    for (const engine::PointerEvent& p : input.pointers) runtime.routePointer(p);
    for (const engine::KeyChange& k : input.keys) runtime.routeKey(k.name, k.down);
    for (int i = 0; i < input.backPresses; ++i) runtime.back();
    if (input.focusLost) runtime.focusLost();
    for (engine::AppEvent event : input.appEvents) runtime.appEvent(event);
}

/// Whether the frame just made was drawn (a frame the same as the one on screen is left out).
bool frameDrawn(GameRuntime& runtime) {
    engine::RenderSystem* render = runtime.renderSystem();
    return !render || render->drewLastFrame();
}

/// Swaps the frame just made if it was drawn; true if it swapped.
bool showFrame(GameRuntime& runtime, engine::Window& window) {
    if (!frameDrawn(runtime)) return false;
    window.swap();
    return true;
}

/// A window whose contents were lost, whose size changed or that came back from the background
/// (perhaps with a new GL context) draws its next frame in full.
void redrawIfLost(GameRuntime& runtime, const engine::InputFrame& input) {
    if (!input.exposed && !input.resized && input.appEvents.empty()) return;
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
    if (runtime.recording()) recordDriverRequests(driver, runtime);
    registerLifecycleCommand(driver, runtime, [&window] { window.remakeContext(); });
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
    int status = driver.run(std::cin, std::cout);
    runtime.finishRecording();
    return status;
}

/// Plays a replay in the window at its recorded pace. Space pauses and resumes; 1, 2 and 4 set
/// the speed; Escape or closing the window ends it. The window's own input never reaches the
/// game: only the recorded input does.
int replayLoop(GameRuntime& runtime, engine::Window& window, const Replay& replay) {
    ReplayPlayer player(runtime, replay);
    double speed = 1;
    bool paused = false;
    double owed = 0;  // game seconds the playback is behind the wall clock
    engine::FramePacer pacer(window.refreshRate(), window.vsyncActive());
    auto last = std::chrono::steady_clock::now();
    while (!player.done()) {
        engine::InputFrame input = window.pumpEvents();
        if (input.quit || input.backPresses > 0) break;
        for (const engine::KeyChange& k : input.keys) {
            if (!k.down) continue;
            if (k.name == "Space") paused = !paused;
            if (k.name == "1") speed = 1;
            if (k.name == "2") speed = 2;
            if (k.name == "4") speed = 4;
        }
        auto now = std::chrono::steady_clock::now();
        double wall = std::chrono::duration<double>(now - last).count();
        last = now;
        if (paused) {
            owed = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            continue;
        }
        owed += std::min(wall, kMaxFrameSeconds) * speed;
        // At least one frame per pass so that each drawn frame shows progress.
        int played = 0;
        bool drew = false;  // the last frame drawn this pass is the one to show
        do {
            std::int64_t f = player.frame();
            double step =
                replay.header.fixedStep
                    ? engine::Engine::kFixedDelta
                    : static_cast<double>(replay.stepMicros[static_cast<std::size_t>(f)]) / 1e6;
            player.playFrame();
            drew = drew || frameDrawn(runtime);
            owed -= step;
            ++played;
        } while (owed > 0 && played < 8 && !player.done());
        if (owed < 0) owed = 0;
        if (drew) window.swap();
        std::this_thread::sleep_until(pacer.passEnded(std::chrono::steady_clock::now(), drew));
    }
    ReplayOutcome outcome = player.finish();
    std::cout << outcome.toJson(replay).dump() << "\n";
    return outcome.parted ? 1 : 0;
}

int playLoop(GameRuntime& runtime, engine::Window& window) {
    // Every pass reads the input and runs the frame; only a changed frame is drawn, and the
    // passes keep to the display's rate.
    engine::FramePacer pacer(window.refreshRate(), window.vsyncActive());
    auto last = std::chrono::steady_clock::now();
    while (!runtime.services().quitRequested() && !runtime.terminating()) {
        engine::InputFrame input = window.pumpEvents();
        if (input.quit) break;
        redrawIfLost(runtime, input);
        forwardInput(runtime, input);
        auto now = std::chrono::steady_clock::now();
        if (runtime.engine().system<engine::AppLifecycle>().inBackground()) {
            // Hidden: no surface to draw on and nothing to simulate; wait for the way back.
            std::this_thread::sleep_for(kBackgroundPoll);
            last = now;
            continue;
        }
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;
        runtime.frame(dt);
        engine::InputAxes::clear();
        bool swapped = showFrame(runtime, window);
        std::this_thread::sleep_until(pacer.passEnded(std::chrono::steady_clock::now(), swapped));
    }
    if (engine::RenderSystem* render = runtime.renderSystem()) {
        engine::Log::info("window: " + std::to_string(render->framesDrawn()) + " frames drawn, " +
                          std::to_string(render->framesSkipped()) + " left out unchanged" +
                          (pacer.vsyncTrusted() ? "" : ", paced by the clock"));
    }
    runtime.finishRecording();
    return 0;
}

/// A window game records itself among the kept replays, for a bug report. Any fault here only
/// costs the replay.
void keepReplay(GameRuntime& runtime, const Options& options) {
    try {
        auto file = nextKeptReplay(resolveDataDirectory(options), utcStamp(), runtime.seed());
        runtime.startRecording(file, "window", engine::Json::object(), kMaxReplayBytes);
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("this game is not recorded: ") + e.what());
    }
}

}  // namespace

int runWindowed(const Options& given) {
    // A replay runs under its own seed, screen and preferences (in a data folder of its own).
    std::unique_ptr<PreparedReplay> replay;
    if (given.replayPath) {
        try {
            replay = std::make_unique<PreparedReplay>(given, std::cerr);
        } catch (const ReplayFileError& e) {
            std::cerr << "pondrel: replay: " << e.what() << "\n";
            return 2;
        }
    }
    const Options& options = replay ? replay->options() : given;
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
    if (replay) return replayLoop(runtime, *window, replay->replay());
    if (options.recordPath) {
        runtime.startRecording(*options.recordPath, options.automation ? "driver" : "window");
    } else if (!options.automation && !options.screenshotPath) {
        keepReplay(runtime, options);
    }
    engine::WindowSize size = window->size();
    runtime.setScreenSize(size.width, size.height);
    runtime.start();
    if (options.screenshotPath) return screenshotMode(runtime, *window);
    if (options.automation) return automationInWindow(runtime, *window);
    return playLoop(runtime, *window);
}

}  // namespace pondrel
