#pragma once
/// The home scene ("Home"): the hub with play, skins, settings, shop, share, exit, the two
/// reward videos and the banner; the privacy gate, the store-rating prompt, the shop panel with
/// its three tabs and the result message.

#include "game/config/game_settings.h"

namespace engine {
class Engine;
}

namespace game {

void buildHomeScene(engine::Engine& engine, const GameSettings& settings);

}  // namespace game
