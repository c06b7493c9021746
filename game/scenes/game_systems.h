#pragma once
/// The one place that installs the engine systems the game runs on. The run mode (window or
/// headless, screen size, seed) is the app's choice; which systems there are, and how they are
/// set up and tied together, is decided here.

#include <cstdint>

#include "engine/core/engine.h"
#include "game/config/game_settings.h"

namespace engine {
class Renderer;
}

namespace game {

struct SystemsSetup {
    /// The window's renderer; null headless (no frame is drawn, audio goes to the null output).
    engine::Renderer* renderer = nullptr;
    int width = 1280;  ///< screen pixels
    int height = 720;
    /// Seeds what draws its own random numbers (particles), so a seeded run repeats.
    std::uint64_t seed = 1;
    /// The build settings read at start; null: read from assets/settings.json on first use.
    const GameSettings* settings = nullptr;
};

/// Installs the build settings, localization (the shipped string tables), physics, routines,
/// timers, tweens, the UI, audio, particles and, with a renderer, the render system with the UI and
/// particles drawn into its frames. The ad network is made on first use (the simulated one). Call
/// once per engine, before the first scene loads; throws engine::EngineError when a system is there
/// already and std::runtime_error when the string tables cannot be read.
void installGameSystems(engine::Engine& engine, const SystemsSetup& setup = {});

}  // namespace game
