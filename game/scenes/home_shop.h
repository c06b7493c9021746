#pragma once
/// The shop panel of the home scene: a panel that slides in over a backdrop, with three tabs
/// (coin packs, videos, hearts) switched by PanelManagment.

#include <functional>

#include "engine/core/engine.h"
#include "game/config/game_settings.h"

namespace game {

struct ShopParts {
    /// Slides the shop in (the home screen's shop button).
    std::function<void()> open;
};

ShopParts buildShop(engine::Engine& e, engine::Transform& root, const GameSettings& settings);

}  // namespace game
