#pragma once
/// The privacy-policy gate. Until the player has accepted the policy once, every start of its
/// scene slides in the policy dialog and deactivates the objects that must stay out of reach.
/// Acceptance is the player's consent to ads too: listeners of onAccepted run when it is given.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_types.h"

namespace engine {
class GameObject;
}

namespace game {

class AnimationPanel;

class GlobalPrivatePolicy : public engine::Behaviour {
  public:
    engine::Ref<AnimationPanel> animationDialog;
    std::vector<engine::Ref<engine::GameObject>> gameObjectsMustHide;
    /// The policy page; only an https address is opened.
    std::string urlPrivatePolicy;

    void start() override;
    void openPrivatePolicyLink();
    void acceptPrivatePolicy();
    void forceExit();
    void hideObjects();
    void showObjects();

    /// Whether the gate stands between the player and the gated objects now.
    static bool gateApplies();
    /// Raised once per acceptance made through this gate.
    engine::UiEvent<>& onAccepted() { return onAccepted_; }

  private:
    engine::UiEvent<> onAccepted_;
};

}  // namespace game
