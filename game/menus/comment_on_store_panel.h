#pragma once
/// The prompt that asks the player to rate the app in the store. It slides in by itself every
/// fifth start of its scene once the privacy policy is accepted (a countdown kept in the
/// preferences) until the player declines for good; shown at local Y 0, hidden at Y 1000. It is
/// modal: while it shows, its backdrop dims the screen and takes every touch beneath.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/state/app_constants.h"

namespace game {

class CommentOnStorePanel : public engine::Behaviour {
  public:
    static constexpr float kShownY = 0;
    static constexpr float kHiddenY = 1000;
    static constexpr float kSlideSeconds = 0.5f;

    /// The package whose store page "yes" opens (a build setting); checked before opening.
    std::string packageName{AppConstants::MyStatics::packageName};
    /// The full-screen dimmer under the prompt, active while it shows. Set in the scene.
    engine::Ref<engine::GameObject> backdrop;

    void start() override;
    void showPanel();
    void hidePanel();
    void yes();
    void neverShowAgain();
    void notNow();

  private:
    /// Every answer plays the click and slides the prompt away.
    void answered();
};

}  // namespace game
