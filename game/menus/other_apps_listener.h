#pragma once
/// A button of the other-apps panel: opens its app's store page (without a click sound).

#include <string>

#include "engine/core/component.h"

namespace game {

class OtherAppsListener : public engine::Behaviour {
  public:
    std::string packageName;
    /// Bound to the button.
    void OtherAppsClickListener();
};

}  // namespace game
