#include "prefs_dump.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences_store.h"
#include "game/config/game_settings.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"
#include "kept_replays.h"

namespace pondrel {

int runPrefsDump(const Options& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path folder = resolveDataDirectory(options);
    // A data folder that is a file, or a link to nothing, is a mistake worth saying.
    std::error_code ec;
    const auto link = std::filesystem::symlink_status(folder, ec);
    const auto target = std::filesystem::status(folder, ec);
    if (link.type() == std::filesystem::file_type::symlink &&
        target.type() == std::filesystem::file_type::not_found) {
        err << "pondrel: cannot read the preferences: data folder \"" << folder.string()
            << "\" is a link to nothing\n";
        return 1;
    }
    if (target.type() != std::filesystem::file_type::not_found &&
        target.type() != std::filesystem::file_type::directory) {
        err << "pondrel: cannot read the preferences: data folder \"" << folder.string()
            << "\" is not a folder\n";
        return 1;
    }
    auto file = folder / "prefs.sqlite";
    // The kept replays go on standard error, as the moved-aside stores do: standard output
    // stays the one object of stored values.
    for (const auto& kept : listKeptReplays(folder)) {
        err << "pondrel: replay kept: " << kept.file.string() << " (" << kept.bytes << " bytes)\n";
    }
    // Stores moved aside as damaged are named on standard error (standard output stays the
    // one object of stored values).
    for (const auto& moved : engine::PreferencesStore::movedAside(file)) {
        err << "pondrel: a damaged preferences store was moved aside at " << moved.movedAt << ": "
            << moved.file.string() << "\n";
    }
    std::unique_ptr<engine::PreferencesStore> store;
    try {
        store = engine::PreferencesStore::openReadOnly(file);
    } catch (const std::exception& e) {
        err << "pondrel: cannot read the preferences: " << e.what() << "\n";
        return 1;
    }
    if (!store) {
        out << "{}\n";
        return 0;
    }
    // The cipher needs the build's salt; without settings the balances cannot be decrypted,
    // which is reported per value rather than failing the dump.
    bool haveSalt = false;
    try {
        game::Cripto::configureSalt(
            game::GameSettings::load(game::GameSettings::defaultPath()).cipherSalt);
        haveSalt = true;
    } catch (const std::exception& e) {
        err << "pondrel: " << e.what() << "\n";
    }
    engine::PlayerPrefs::bind(store.get());
    engine::Json dump = engine::Json::object();
    try {
        for (const auto& entry : store->entries()) {
            engine::Json v = engine::Json::object();
            if (entry.type == engine::PrefType::Int) {
                v.set("type", "int");
                v.set("value", entry.intValue);
            } else {
                v.set("type", "string");
                v.set("value", entry.stringValue);
            }
            bool encrypted = entry.key == game::Constant::SharePreferences::COIN ||
                             entry.key == game::Constant::SharePreferences::Exilar;
            if (encrypted) {
                if (entry.type != engine::PrefType::String) {
                    v.set("error", "stored as an int, not as encrypted text");
                } else if (!haveSalt) {
                    v.set("error", "the build settings could not be read");
                } else {
                    try {
                        v.set("decrypted", game::Cripto::DecryptText(entry.stringValue));
                    } catch (const std::exception& e) {
                        v.set("error", e.what());
                    }
                }
            }
            dump.set(entry.key, std::move(v));
        }
    } catch (const std::exception& e) {
        engine::PlayerPrefs::bind(nullptr);
        err << "pondrel: cannot read the preferences: " << e.what() << "\n";
        return 1;
    }
    engine::PlayerPrefs::bind(nullptr);
    out << dump.dump() << "\n";
    return 0;
}

}  // namespace pondrel
