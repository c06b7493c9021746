#pragma once
// The build settings as an engine service, so behaviours made deep inside a scene (the ad
// handlers) read the ids of this build. The app installs the settings it read at start; an
// engine without them (tests) reads assets/settings.json on first use.

#include "engine/core/engine.h"
#include "game/config/game_settings.h"

namespace game {

class SettingsService : public engine::EngineSystem {
  public:
    explicit SettingsService(GameSettings settings) : settings_(std::move(settings)) {}
    const GameSettings& settings() const { return settings_; }

  private:
    GameSettings settings_;
};

/// Installs `settings` (replacing none: call it before the first use).
void installGameSettings(engine::Engine& engine, GameSettings settings);
/// The installed settings, else those of the default file, read now (engine::DataFileError
/// when it is missing or malformed).
const GameSettings& gameSettings(engine::Engine& engine);

}  // namespace game
