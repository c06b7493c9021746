#pragma once
// The bot run: plays one game of the real play scene headless with a simple autopilot that
// uses the player's input paths (pointer events on the joystick, taps on the fire button), and
// reports what happened as one JSON line.

#include <cstdint>
#include <iosfwd>

#include "engine/core/engine.h"
#include "engine/data/json.h"

namespace pondrel {

struct BotOptions {
    /// Game-clock seconds after which the run ends if the game is not over before.
    double seconds = 120;
};

struct BotResult {
    int score = 0;
    int wavesSpawned = 0;
    int enemiesDestroyed = 0;
    int bulletsFired = 0;
    std::int64_t frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    bool gameOver = false;
    std::uint64_t seed = 0;

    /// Every field; wall-clock time is the only one that differs between two seeded runs.
    engine::Json toJson() const;
};

/// Loads "Game" on `engine` and plays until game over or `options.seconds` of game time, in
/// frames of 1/60 s. The engine must have the game's scenes registered and the preferences
/// bound; its seed (set when it was made) decides the run.
BotResult runBot(engine::Engine& engine, const BotOptions& options);

/// runBot, then one JSON line on `out`. Returns the process exit status (0).
int runBotCommand(engine::Engine& engine, const BotOptions& options, std::ostream& out);

}  // namespace pondrel
