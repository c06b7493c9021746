#pragma once
/// Keeps a dropdown's option texts in the current language: option i shows the text of
/// keys[i], again after each change of language, laid out right to left where the language is.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class LocalizedDropdownOptions : public engine::Behaviour {
  public:
    std::vector<std::string> keys;

    void start() override;
    void onDestroy() override;
    /// Rewrites the options of the dropdown on this object, keeping the chosen position.
    void refresh();

  private:
    int listener_ = 0;
};

}  // namespace game
