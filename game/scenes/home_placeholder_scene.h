#pragma once
/// A plain "Home" until the home screen is built: the game's name, the stored coins and hearts
/// ("BuyCoinText", "txtHeart"), a play button ("PlayButton") that loads the play scene, and the
/// banner advertisement at the bottom, asked for when the scene starts.

namespace engine {
class Engine;
}

namespace game {

void buildHomePlaceholderScene(engine::Engine& engine);

}  // namespace game
