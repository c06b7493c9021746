#include "game/gameplay/game_over_panel_manager.h"

#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"
#include "game/state/constant.h"

namespace game {

void GameOverPanelManager::showGameOverPanel() {
    engine().system<engine::TweenSystem>().moveLocalY(gameObject(), kShownY, kSlideSeconds);
}

void GameOverPanelManager::hideGameOverPanel() {
    engine().system<engine::TweenSystem>().moveLocalY(gameObject(), kHiddenY, kSlideSeconds);
}

void GameOverPanelManager::gotoHome() {
    engine().loadScene(std::string(Constant::ScenesNames::HOME));
}

void GameOverPanelManager::reloadGame() {
    engine().loadScene(std::string(Constant::ScenesNames::GAME));
}

}  // namespace game
