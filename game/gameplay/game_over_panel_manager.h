#pragma once
/// The game-over panel: waits out of view at local Y 500 and slides to local Y 0 (in view) and
/// back in 0.5 s at the game controller's request; its buttons go home or start again.

#include "engine/core/component.h"

namespace game {

class GameOverPanelManager : public engine::Behaviour {
  public:
    static constexpr float kShownY = 0;
    static constexpr float kHiddenY = 500;
    static constexpr float kSlideSeconds = 0.5f;

    void showGameOverPanel();
    void hideGameOverPanel();
    /// The home button: loads the home scene.
    void gotoHome();
    /// The play-again button: loads the play scene, a new game from scratch.
    void reloadGame();
};

}  // namespace game
