// Opens a window, draws the demo arena with 1,000 enemies and writes a screenshot:
//   render_demo OUT.png [enemies]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "demo_scene.h"
#include "engine/platform/window.h"

// Draws a single frame, saves it and prints the renderer's description with the frame's figures.
// The exit status is 2 without an output path, 1 after an exception and 0 otherwise. Locals are
// destroyed in reverse order, so the scene goes before the renderer it refers to, and the window
// goes last.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_demo OUT.png [enemies]\n");
        return 2;
    }
    try {
        // Text that is not a number gives 0, which draws the arena without enemies.
        int enemies = argc > 2 ? std::atoi(argv[2]) : 1000;
        engine::WindowConfig config;
        config.vsync = false;
        engine::Window window(config);
        auto renderer = engine::createGlRenderer();
        engine::WindowSize size = window.size();
        demo::DemoScene scene(*renderer, size.width, size.height);
        engine::RenderFrame frame;
        scene.build(enemies, frame);
        window.pumpEvents();
        engine::FrameStats stats = renderer->render(frame);
        // Read before the swap, since the back buffer's content is undefined afterwards.
        engine::writePng(argv[1], renderer->readPixels());
        window.swap();
        std::printf("%s\n%dx%d, draw calls %d, triangles %lld, cpu %.3f ms\n",
                    renderer->description().c_str(), size.width, size.height, stats.drawCalls,
                    static_cast<long long>(stats.triangles), stats.cpuMilliseconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
