#pragma once
/// The game-over panel: waits out of view at local Y 500 and slides to local Y 0 (in view) and
/// back in 0.5 s at the game controller's request; it starts sliding in 0.5 s after the game
/// is lost, once the player's death has been seen. It shows the stored heart count; its buttons
/// spend a heart to continue the same game, ask for a rewarded video worth a heart, go home or
/// start again. The heart button is disabled once the count shown is 0, and enabled again by a
/// heart earned from the panel's own video.

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text_label.h"
#include "game/state/heart_manager.h"

namespace game {

class GameController;
class RewardedVideoFlow;

class GameOverPanelManager : public engine::Behaviour {
  public:
    static constexpr float kShownY = 0;
    static constexpr float kHiddenY = 500;
    static constexpr float kSlideSeconds = 0.5f;
    /// The panel waits this long before it slides in, so the player's death is seen first.
    static constexpr float kShowDelaySeconds = 0.5f;

    /// The rewarded-video flow on the object named "AdsManager" (looked up when the scene
    /// starts); only whether it offers videos is read here.
    engine::Ref<engine::Component> tapsellAds;
    // Set in the scene.
    engine::Ref<GameController> gameController;
    engine::Ref<HeartManager> heartManager;
    engine::Ref<engine::GameObject> showAdsButtonObj;
    engine::Ref<engine::GameObject> heartButtonObj;
    engine::Ref<engine::RtlTextLabel> heartNumber;

    void start() override;

    /// Shows the video button when videos are offered, and slides the panel into view.
    void showGameOverPanel();
    void hideGameOverPanel();
    /// The heart button: while the game is over and a heart is stored, spends one and resumes.
    void UseHeart();
    /// The video button: asks the panel's own flow for a video worth one heart.
    void showAds();
    /// The home button: loads the home scene.
    void gotoHome();
    /// The play-again button: loads the play scene, a new game from scratch.
    void reloadGame();
    void showAdsButton();

  private:
    /// Shows the stored count; disables the heart button when it is 0. Returns the count.
    int updateNumberHeart();
    void setHeartButtonInteractable(bool interactable);
    RewardedVideoFlow* ownFlow() const;
    void slideTo(float y, float delay);
    /// Whether the back key answers to this panel (its home button), as while it is shown.
    void setBackClosable(bool closable);

    std::optional<std::uint64_t> slide_;  ///< the tween of the slide in progress
};

}  // namespace game
