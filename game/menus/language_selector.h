#pragma once
/// Switches the language for a control that reports a language position.

#include "engine/core/component.h"

namespace game {

class LanguageSelector : public engine::Behaviour {
  public:
    /// Stores the position and loads that language.
    void changeLanguage(int arg0);
};

}  // namespace game
