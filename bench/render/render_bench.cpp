// Frame time of the demo arena under the machine's GL (llvmpipe here) at 1280x720, and the CPU
// cost of building and submitting a frame. Run under Xvfb: xvfb-run -a -s "-screen 0
// 1280x720x24" bench_render
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "demo_scene.h"
#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/quality.h"

namespace {

struct Setup {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<demo::DemoScene> scene;
    std::string error;
};

Setup& setup() {
    static Setup s = [] {
        Setup made;
        engine::Log::setMinimumLevel(engine::LogLevel::Warning);
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        try {
            engine::WindowConfig config;
            config.vsync = false;
            made.window = std::make_unique<engine::Window>(config);
            made.renderer = engine::createGlRenderer();
            engine::WindowSize size = made.window->size();
            made.scene = std::make_unique<demo::DemoScene>(*made.renderer, size.width, size.height);
        } catch (const std::exception& e) {
            made.error = e.what();
        }
        return made;
    }();
    return s;
}

// One whole frame: build the frame description, render, swap, wait for the GPU.
void frameTime(benchmark::State& state) {
    Setup& s = setup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    int enemies = static_cast<int>(state.range(0));
    engine::RenderFrame frame;
    double buildSubmitMs = 0;
    engine::FrameStats stats;
    for (int warm = 0; warm < 3; ++warm) {
        s.scene->build(enemies, frame);
        s.renderer->render(frame);
        s.window->swap();
        s.renderer->finish();
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        s.scene->build(enemies, frame);
        auto built = std::chrono::steady_clock::now();
        stats = s.renderer->render(frame);
        buildSubmitMs += std::chrono::duration<double, std::milli>(built - start).count() +
                         stats.cpuMilliseconds;
        s.window->swap();
        s.renderer->finish();
    }
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["build_submit_ms"] =
        benchmark::Counter(buildSubmitMs, benchmark::Counter::kAvgIterations);
}

// One whole frame of 300 enemies at each quality level (0 low, 1 medium, 2 high).
void frameTimeByQuality(benchmark::State& state) {
    Setup& s = setup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    engine::QualitySettings quality;
    quality.setQualityLevel(static_cast<int>(state.range(0)));
    engine::RenderFrame frame;
    auto draw = [&] {
        s.scene->build(300, frame);
        quality.applyTo(frame);
        s.renderer->render(frame);
        s.window->swap();
        s.renderer->finish();
    };
    for (int warm = 0; warm < 3; ++warm) draw();
    for (auto _ : state) draw();
    state.SetLabel(quality.current().name);
}

// The CPU side alone on the null renderer: building the frame and planning its batches.
void buildAndPlan(benchmark::State& state) {
    auto renderer = engine::createNullRenderer();
    demo::DemoScene scene(*renderer, 1280, 720);
    engine::RenderFrame frame;
    engine::FrameStats stats;
    for (auto _ : state) {
        scene.build(static_cast<int>(state.range(0)), frame);
        stats = renderer->render(frame);
        benchmark::DoNotOptimize(stats);
    }
    state.counters["draw_calls"] = stats.drawCalls;
}

}  // namespace

BENCHMARK(frameTime)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(frameTimeByQuality)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(buildAndPlan)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
