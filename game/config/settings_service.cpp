/*
 * Holds one copy of the settings for the engine and hands out references into it.
 */
#include "game/config/settings_service.h"

namespace game {

SettingsService::SettingsService() : settings_(GameSettings::load(GameSettings::defaultPath())) {}

const GameSettings& gameSettings(engine::Engine& engine) {
    return engine.system<SettingsService>().settings();
}

}  // namespace game
