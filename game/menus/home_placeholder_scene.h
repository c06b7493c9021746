#pragma once
/// A plain "Home" until the home screen is built: the game's name, the stored coins and hearts
/// ("BuyCoinText", "txtHeart") and a play button ("PlayButton") that loads the play scene.

namespace engine {
class Engine;
}

namespace game {

void buildHomePlaceholderScene(engine::Engine& engine);

}  // namespace game
