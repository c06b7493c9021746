#pragma once
/// The splash scene, loaded once per launch: it makes the services that live through the run.

namespace engine {
class Engine;
}

namespace game {

/// Builds the splash scene's objects.
void buildSplashScene(engine::Engine& engine);

}  // namespace game
