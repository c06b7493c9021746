/*
 * Turns the stored language and quality numbers into positions that can be used, and applies them
 * at scene start. The two lookup functions are free functions so that the settings screens can
 * show the same effective choice that start applies. They only read the preferences: a stored
 * value that does not fit stays there and is reported again at the next lookup.
 */
#include "game/menus/game_config.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/i18n/localization.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/quality.h"
#include "game/state/constant.h"

namespace game {

int storedLanguagePosition(engine::Engine& e) {
    int stored =
        engine::PlayerPrefs::getInt(Constant::DefualtLanguage, PrefDefaults::DefualtLanguage);
    engine::Localization* languages = engine::Localization::find(e);
    // Without a localization service the count is 0, so any stored position falls back to the
    // default.
    int count = languages ? static_cast<int>(languages->languages().size()) : 0;
    if (stored >= 0 && stored < count) return stored;
    engine::Log::warning("GameConfig: stored language " + std::to_string(stored) +
                         " names no language; using " +
                         std::to_string(PrefDefaults::DefualtLanguage));
    return PrefDefaults::DefualtLanguage;
}

int storedQualityLevel(engine::Engine& e) {
    int stored = engine::PlayerPrefs::getInt(Constant::SharePreferences::QualitySettings,
                                             PrefDefaults::QualitySettings);
    int count = e.system<engine::QualitySettings>().levelCount();
    // Valid levels run from 0 to count - 1: with three levels, a stored 2 is kept and a stored 3
    // falls back.
    if (stored >= 0 && stored < count) return stored;
    engine::Log::warning("GameConfig: stored quality level " + std::to_string(stored) +
                         " names no level; using " + std::to_string(PrefDefaults::QualitySettings));
    return PrefDefaults::QualitySettings;
}

void GameConfig::start() {
    if (engine::Localization* languages = engine::Localization::find(engine()))
        languages->loadLanguage(storedLanguagePosition(engine()));
    engine().system<engine::QualitySettings>().setQualityLevel(storedQualityLevel(engine()));
}

}  // namespace game
