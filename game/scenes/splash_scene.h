#pragma once
/// The splash scene, loaded once per launch: it makes the services that live through the run
/// (wallet and ads, the audio manager and the music player) and applies the stored language and
/// quality.

namespace engine {
class Engine;
}

namespace game {

struct SoundBank;
struct SceneAssets;
/// Builds the splash scene's objects; the assets' sound bank is filled on first use.
void buildSplashScene(engine::Engine& engine, const SceneAssets& assets);

}  // namespace game
