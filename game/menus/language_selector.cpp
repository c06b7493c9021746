/*
 * Saves the chosen language position in the player preferences first, then has that language
 * loaded through this behaviour.
 */
#include "game/menus/language_selector.h"

#include "engine/prefs/player_prefs.h"
#include "game/menus/language_just_flag_listener.h"
#include "game/state/constant.h"

namespace game {

void LanguageSelector::changeLanguage(int arg0) {
    engine::PlayerPrefs::setInt(Constant::DefualtLanguage, arg0);
    loadLanguageAt(*this, arg0);
}

}  // namespace game
