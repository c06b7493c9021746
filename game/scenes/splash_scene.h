#pragma once
/// The splash scene, loaded once per launch: it will also hold the persistent services.

namespace engine {
class Engine;
}

namespace game {

/// Builds the splash scene's objects.
void buildSplashScene(engine::Engine& engine);

}  // namespace game
