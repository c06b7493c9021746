#pragma once
/// The settings scene ("Setting"): graphics quality, language flags, the effect and music
/// volumes, and a way back home. Its GameConfig applies the stored choices when it starts.

#include <functional>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace game {

void buildSettingScene(engine::Engine& engine);

/// The settings' panel and their Back button under `root`, with the object carrying their
/// behaviours under `ownerParent` (null: the scene's root); `back` runs on Back. The settings
/// scene and the play scene's pause overlay both show them.
void buildSettingsControls(engine::Engine& engine, engine::Transform& root,
                           engine::Transform* ownerParent, std::function<void()> back);

}  // namespace game
