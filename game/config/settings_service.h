#pragma once
// The build settings as an engine service, so behaviours made deep inside a scene (the ad
// handlers) read the ids of this build. The app installs the settings it read at start; an
// engine without them (tests) reads assets/settings.json on first use.

#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"
#include "game/config/game_settings.h"

namespace game {

class SettingsService : public engine::EngineSystem {
  public:
    static constexpr engine::SystemSchedule kSchedule = engine::schedules::kService;
    /// Reads the default settings file (engine::DataFileError when missing or malformed).
    SettingsService();
    explicit SettingsService(GameSettings settings) : settings_(std::move(settings)) {}
    const GameSettings& settings() const { return settings_; }

  private:
    GameSettings settings_;
};

/// The installed settings, else those of the default file, read now.
const GameSettings& gameSettings(engine::Engine& engine);

}  // namespace game
