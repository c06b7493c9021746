#pragma once
/// One language of the settings scene's flag panel.

#include <string>

namespace game {

struct LanguageJustFlagModel {
    /// The language's position in the localization list.
    int arg = 0;
    /// The flag: an SVG file under the assets folder.
    std::string icon;
};

}  // namespace game
