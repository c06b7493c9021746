#pragma once
/// The settings scene ("Setting"): graphics quality, language flags, the effect and music
/// volumes, and a way back home. Its GameConfig applies the stored choices when it starts.

namespace engine {
class Engine;
}

namespace game {

void buildSettingScene(engine::Engine& engine);

}  // namespace game
