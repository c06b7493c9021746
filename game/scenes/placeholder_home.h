#pragma once
/// A stand-in "Home" scene for builds without the real home screen: buttons to the play, skin
/// and settings scenes and to the other-apps panel, and a GameConfig.

namespace engine {
class Engine;
}

namespace game {

struct SceneAssets;

void buildPlaceholderHome(engine::Engine& engine, const SceneAssets& assets);

}  // namespace game
