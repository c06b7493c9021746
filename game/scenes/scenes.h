#pragma once
/// The game's scenes and object templates, registered on the engine by name and resource path.

#include "engine/core/engine.h"

namespace engine {
class Renderer;
}

namespace game {

/// Registers every scene the game has (and the templates they instantiate). `renderer`, when
/// given, receives the art's meshes; it must outlive the engine's scenes.
void registerGameScenes(engine::Engine& engine, engine::Renderer* renderer = nullptr);

/// Adds the engine systems the play scene runs on (physics, routines, timers, tweens, UI,
/// audio, particles) when the engine does not have them yet. The Game scene calls it itself.
void installGameSystems(engine::Engine& engine);

}  // namespace game
