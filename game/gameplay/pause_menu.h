#pragma once
/// Pausing the play scene: Escape (or the phone's back key) and the window losing focus stop
/// the game clock and show the pause overlay, whose buttons resume, open the settings over the
/// paused game (their Back returns to it, the game kept as it stood) or go home. The overlay
/// covers the screen and takes every touch, so nothing of the play scene hears input while it
/// shows; the keys of the play scene ask isPaused(). The game clock runs again whenever this
/// behaviour starts or goes away, so every scene load begins unpaused.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/key_input.h"
#include "engine/core/ref.h"

namespace game {

class JoyStick;

class PauseMenu : public engine::Behaviour, public engine::KeyHandler {
  public:
    /// The full-screen overlay with its buttons, inactive while playing. Set in the scene.
    engine::Ref<engine::GameObject> overlay;
    /// The settings shown over the paused game, inactive until asked for. Set in the scene.
    engine::Ref<engine::GameObject> settings;
    /// Released at the pause, so a held stick does not walk on after the resume.
    engine::Ref<JoyStick> joyStick;

    void awake() override;
    void onDestroy() override;
    bool onKey(const engine::KeyEvent& e) override;

    bool isPaused() const { return paused_; }
    void pause();
    void resume();
    /// The overlay's home button.
    void gotoHome();
    /// The overlay's settings button (shown when the settings scene exists): the settings open
    /// over the paused game.
    void gotoSettings();
    /// The settings' Back (or Escape while they show): back to the paused game.
    void closeSettings();
    bool settingsShown() const;

  private:
    bool paused_ = false;
};

/// The active play scene's pause menu, or null.
PauseMenu* findPauseMenu(engine::Engine& engine);
/// The window lost focus: pause the play scene if it is playing.
void pauseOnFocusLoss(engine::Engine& engine);

}  // namespace game
