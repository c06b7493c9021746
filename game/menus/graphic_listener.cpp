/*
 * Passes the quality level between the dropdown, the preferences and the engine.
 */
#include "game/menus/graphic_listener.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/quality.h"
#include "game/menus/game_config.h"
#include "game/state/constant.h"

namespace game {

void GraphicListener::setQualityValueDropDown() {
    // Setting the value without notifying keeps this refresh from coming back through
    // setGraphicAndResolution, which would store a fallback level over the player's stored one.
    if (engine::Dropdown* d = graphicDropdown.get())
        d->setValueWithoutNotify(storedQualityLevel(engine()));
}

void GraphicListener::setGraphicAndResolution(int arg0) {
    engine::Log::info("arg graphic listener: " + std::to_string(arg0));
    engine::PlayerPrefs::setInt(Constant::SharePreferences::QualitySettings, arg0);
    engine().system<engine::QualitySettings>().setQualityLevel(arg0);
}

}  // namespace game
