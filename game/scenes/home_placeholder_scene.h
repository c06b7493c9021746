#pragma once
/// A plain "Home" until the home screen is built: the game's name, the stored coins and hearts
/// ("BuyCoinText", "txtHeart"), a play button ("PlayButton") that loads the play scene, the
/// banner advertisement at the bottom, asked for when the scene starts, buttons to the skin and
/// settings scenes ("SkinsButton", "SettingsButton"), the other-apps panel opened by
/// "OtherAppsButton", and a GameConfig.

namespace engine {
class Engine;
}

namespace game {

void buildHomePlaceholderScene(engine::Engine& engine);

}  // namespace game
