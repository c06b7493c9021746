#include "game/config/settings_service.h"

namespace game {

void installGameSettings(engine::Engine& engine, GameSettings settings) {
    if (engine.system<SettingsService>()) {
        throw engine::EngineError("the build settings are installed once, before first use");
    }
    engine.addSystem<SettingsService>(std::move(settings));
}

const GameSettings& gameSettings(engine::Engine& engine) {
    if (auto* s = engine.system<SettingsService>()) return s->settings();
    return engine.addSystem<SettingsService>(GameSettings::load(GameSettings::defaultPath()))
        .settings();
}

}  // namespace game
