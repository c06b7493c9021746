#pragma once
/// The phone's back key (Escape on the desktop) closes what is open on top: each dialog, panel
/// or overlay that back can close carries a BackClosable saying how (its close button, tapped
/// as a player would, or an action). A scene may put one on its canvas for what back does when
/// nothing is open over it (Home leaves the app, a menu scene goes back). Without any, the key
/// goes to the scene's key handlers as "Escape" (the play scene pauses).

#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

class Engine;

class BackClosable : public Component {
  public:
    static constexpr FrameSteps kFrameSteps = FrameSteps::None;

    /// Tapped when back closes this (through the event system, as a player's tap).
    Ref<GameObject> closeButton;
    /// Run instead when there is no close button.
    std::function<void()> onBack;

    /// Active and enabled, with some of its rectangle on the screen: a panel slid out of
    /// view is closed even though its object stays active.
    bool isShowing() const;
    /// Taps the close button or runs the action; whether anything happened.
    bool close();
};

/// Lets back close `panel` by tapping `closeButton`.
BackClosable& closeOnBack(GameObject& panel, GameObject& closeButton);

/// One press of the back key: closes the topmost showing BackClosable (the one drawn last: the
/// highest canvas order, then the latest in scene order), else offers "Escape" to the key
/// handlers. Returns whether anything took it.
bool dispatchBack(Engine& engine);

}  // namespace engine
