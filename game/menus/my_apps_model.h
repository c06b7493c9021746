#pragma once
/// One of the maker's other apps, as the scroll list and the full-screen panel show it.

#include <string>

#include "engine/i18n/localized_text.h"

namespace game {

struct MyAppsModel {
    /// Position in the list, set when the list is filled.
    int index = 0;
    /// Icon name (an SVG source under assets/icons, without ".svg").
    std::string icon;
    engine::LocalizedTextKey description;
    std::string packageName;
};

}  // namespace game
