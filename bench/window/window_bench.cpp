// Measures the windowed game: time from start to the first drawn frame of the play scene, the
// frame time and draw calls with 100 and 1,000 enemies in view, the CPU time to build and
// submit a frame, and the peak memory. Prints one line per figure.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>

#include "engine/core/log.h"
#include "engine/platform/sdl_platform_services.h"
#include "engine/platform/window.h"
#include "engine/render/scene_render.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/game_controller.h"
#include "game_runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

/// Brings the enemy count to `target`, all standing still: where the game spawned them, or
/// (`crowd`) packed in a grid right in front of the camera, the worst case for the rasteriser.
void placeEnemies(engine::Engine& e, int target, bool crowd) {
    auto* controller = e.find("GameController")->getComponent<game::GameController>();
    int have = static_cast<int>(e.findAllWithTag("Enemy").size());
    if (have < target) controller->initEnemies(target - have, -1);
    auto enemies = e.findAllWithTag("Enemy");
    for (auto* o : enemies) {
        if (auto* enemy = o->getComponent<game::Enemy>()) enemy->setEnabled(false);
    }
    if (!crowd) return;
    int side = 1;
    while (side * side < static_cast<int>(enemies.size())) ++side;
    float spacing = 18.0f / static_cast<float>(side);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        float x = (static_cast<float>(i % side) - side * 0.5f) * spacing;
        float z = static_cast<float>(i / side) * spacing + 4;
        enemies[i]->transform().setPosition({x, 0, z});
    }
}

}  // namespace

int main() {
    auto start = Clock::now();
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    pondrel::Options options;
    options.startScene = "Game";
    options.seed = 1;
    options.dataDir = std::filesystem::temp_directory_path() / "pondrel-window-bench";
    engine::WindowConfig config;
    config.vsync = false;
    // Where start-up goes, in the order it happens.
    std::vector<std::pair<const char*, double>> parts;
    auto mark = [&parts, last = start](const char* what) mutable {
        parts.emplace_back(what, msSince(last));
        last = Clock::now();
    };
    // As the game does: the work that needs no window runs while the window opens.
    auto prelude =
        std::async(std::launch::async, &pondrel::GameRuntime::prepare, std::cref(options));
    engine::Window window(config);
    mark("window and GL context");
    auto renderer = engine::createGlRenderer({*options.dataDir / "cache" / "gl-programs.bin"});
    mark("renderer");
    pondrel::GameRuntime runtime(options, prelude.get(),
                                 std::make_unique<engine::SdlPlatformServices>(window),
                                 renderer.get());
    runtime.setScreenSize(window.size().width, window.size().height);
    mark("runtime (preferences, systems, scenes)");
    runtime.start();
    mark("loading the play scene");
    engine::Engine& e = runtime.engine();
    e.frame(engine::Engine::kFixedDelta);
    mark("first frame");
    renderer->finish();
    window.swap();
    mark("finish and swap");
    std::printf("start to first drawn frame: %.1f ms\n", msSince(start));
    for (const auto& [what, ms] : parts) std::printf("  %s: %.1f ms\n", what, ms);
    std::printf("memory after the first frame: %ld MB\n", peakMegabytes());

    for (auto [enemies, crowd] : {std::pair{100, false}, std::pair{100, true},
                                  std::pair{1000, false}, std::pair{1000, true}}) {
        placeEnemies(e, enemies, crowd);
        for (int i = 0; i < 10; ++i) {
            e.frame(engine::Engine::kFixedDelta);
            window.swap();
        }
        const int frames = 120;
        double cpu = 0;
        int drawCalls = 0;
        auto t = Clock::now();
        for (int i = 0; i < frames; ++i) {
            window.pumpEvents();
            e.frame(engine::Engine::kFixedDelta);
            renderer->finish();
            window.swap();
            cpu += runtime.renderSystem()->lastStats().cpuMilliseconds;
            drawCalls = runtime.renderSystem()->lastStats().drawCalls;
        }
        std::printf(
            "%s%d enemies: frame %.2f ms, build and submit %.2f ms, %d draw calls, "
            "%lld triangles, peak memory so far %ld MB\n",
            crowd ? "crowded in view, " : "as spawned, ",
            static_cast<int>(e.findAllWithTag("Enemy").size()), msSince(t) / frames, cpu / frames,
            drawCalls, static_cast<long long>(runtime.renderSystem()->lastStats().triangles),
            peakMegabytes());
    }
    std::printf("peak memory: %ld MB\n", peakMegabytes());
    return 0;
}
