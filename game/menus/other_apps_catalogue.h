#pragma once
/// The maker's other apps, read from assets/other_apps.json: a list of
/// {"packageName", "icon", "description"} (icon: an icon name; description: a text key).

#include <filesystem>
#include <string>
#include <vector>

#include "game/menus/my_apps_model.h"
#include "game/menus/other_apps_model.h"

namespace game {

struct OtherAppsCatalogue {
    std::vector<OtherAppsModel> apps;

    /// Reads and checks the file; throws engine::DataFileError naming the file and the entry
    /// (a missing field, or a package id that is not letters, digits, '_' and '.').
    static OtherAppsCatalogue load(const std::filesystem::path& file);
    static OtherAppsCatalogue fromText(const std::string& text, const std::filesystem::path& name);
    static std::filesystem::path defaultPath();

    /// The same apps as records of the scroll list.
    std::vector<MyAppsModel> asMyApps() const;
};

}  // namespace game
