#pragma once
/// One of the maker's other apps, as the other-apps panel shows it.

#include <string>

#include "engine/i18n/localized_text.h"

namespace game {

struct OtherAppsModel {
    /// Icon name (an SVG source under assets/icons, without ".svg").
    std::string icon;
    engine::LocalizedTextKey description;
    std::string packageName;
};

}  // namespace game
