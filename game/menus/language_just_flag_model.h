#pragma once
/// One language of the settings scene's flag panel.

#include <string>

namespace game {

struct LanguageJustFlagModel {
    /// The language's position in the localization list.
    int arg = 0;
    /// The flag: an icon name ("flag_" + the language's code).
    std::string icon;
};

}  // namespace game
