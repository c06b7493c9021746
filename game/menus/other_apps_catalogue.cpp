/*
 * Turns a JSON list into app records, with one parser behind both the file and the text entry
 * points. The first entry that fails a check ends the whole load, so a returned catalogue holds
 * only entries that passed.
 */
#include "game/menus/other_apps_catalogue.h"

#include "engine/data/data_file.h"
#include "game/menus/link_checks.h"

namespace game {

namespace {

OtherAppsCatalogue parse(const engine::DataFile& file) {
    const engine::Json& list = file.require("apps");
    if (!list.isArray()) file.fail("apps", "is not a list");
    OtherAppsCatalogue out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Places an error for the reader: a bad icon in the third entry is reported as
        // apps[2].icon.
        std::string where = "apps[" + std::to_string(i) + "]";
        const engine::Json& entry = list[i];
        // Relies on fail() throwing, because the return below reads the field without another
        // check.
        auto text = [&](const char* field) -> std::string {
            if (!entry.isObject() || !entry.contains(field) || !entry.at(field).isString())
                file.fail(where + "." + field, "is missing or not a string");
            return entry.at(field).asString();
        };
        // Braced initialisers run left to right, so a missing icon is reported before a missing
        // description or package name.
        OtherAppsModel app{text("icon"), {text("description")}, text("packageName")};
        if (!isPackageId(app.packageName))
            file.fail(where + ".packageName", "is not a package id: '" + app.packageName + "'");
        out.apps.push_back(std::move(app));
    }
    return out;
}

}  // namespace

OtherAppsCatalogue OtherAppsCatalogue::load(const std::filesystem::path& file) {
    return parse(engine::DataFile::load(file));
}

OtherAppsCatalogue OtherAppsCatalogue::fromText(const std::string& text,
                                                const std::filesystem::path& name) {
    return parse(engine::DataFile::fromText(text, name));
}

std::filesystem::path OtherAppsCatalogue::defaultPath() {
    return engine::assetsDirectory() / "other_apps.json";
}

std::vector<MyAppsModel> OtherAppsCatalogue::asMyApps() const {
    std::vector<MyAppsModel> out;
    // The index 0 is provisional: MyAppsScrollView::initList() overwrites it with the record's
    // position.
    for (const OtherAppsModel& app : apps)
        out.push_back({0, app.icon, app.description, app.packageName});
    return out;
}

}  // namespace game
