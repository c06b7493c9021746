#include "game/gameplay/game_over_panel_manager.h"

#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"

namespace game {

void GameOverPanelManager::showGameOverPanel() {
    engine::tweenSystem(engine()).moveLocalY(gameObject(), kShownY, kSlideSeconds);
}

void GameOverPanelManager::hideGameOverPanel() {
    engine::tweenSystem(engine()).moveLocalY(gameObject(), kHiddenY, kSlideSeconds);
}

}  // namespace game
