#pragma once
// The bot run: plays one game of the real play scene headless with a simple autopilot that
// uses the player's input paths (pointer events on the joystick, taps on the fire button), and
// reports what happened as one JSON line.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/pointer_event.h"
#include "engine/data/json.h"

namespace pondrel {

/// Where the bot's inputs go. Empty: straight to the engine (tests); the program routes them
/// through its runtime, so that a replay records them.
struct BotInput {
    std::function<void(const engine::PointerEvent&)> queuePointer;
    std::function<void(const std::string& scene)> loadScene;
};

struct BotOptions {
    /// Game-clock seconds after which the run ends if the game is not over before.
    double seconds = 120;
    /// 0..1: how fast the bot reacts (1: a look at the scene every frame; 0: every 13 frames,
    /// holding its steering and its fire between looks) and how well it aims (1: it heads
    /// straight at the enemy it aims at; lower heads up to 0.5 rad off it).
    double skill = 1;
    /// Adds the per-second series and where the player was caught to the result line.
    bool stats = false;
    /// At most this many continues a game: at game over the bot spends a stored heart, else
    /// watches the panel's video for one and spends it; with none left the game ends.
    int continues = 0;
    BotInput input;
};

/// One second of a bot's game.
struct BotSecond {
    double time = 0;
    int score = 0;
    int enemiesAlive = 0;
    int bulletsLeft = 0;  ///< the player's ammunition
    int bulletsInFlight = 0;
    float x = 0, z = 0;  ///< the player on the arena's floor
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
    double skill = 1;
    /// With BotOptions::stats: a sample a second and where the player was caught.
    std::vector<BotSecond> series;
    bool stats = false;
    /// Every place the player was caught (the last one ends the game when it is over).
    std::vector<std::pair<float, float>> caught;
    float caughtX = 0, caughtZ = 0;
    /// The game-over choices: continues taken, videos watched to their reward, and the change
    /// of the stored balances over the run.
    int continuesUsed = 0;
    int videosWatched = 0;
    int heartsSpent = 0;
    int heartsEarned = 0;
    int coinsSpent = 0;
    int coinsEarned = 0;

    /// Every field (the series with stats only); wall-clock time is the only one that differs
    /// between two seeded runs.
    engine::Json toJson() const;
};

/// Loads "Game" on `engine` and plays until game over or `options.seconds` of game time, in
/// frames of 1/60 s. The engine must have the game's scenes registered and the preferences
/// bound; its seed (set when it was made) decides the run.
BotResult runBot(engine::Engine& engine, const BotOptions& options);

/// runBot, then one JSON line on `out`. Returns the process exit status (0).
int runBotCommand(engine::Engine& engine, const BotOptions& options, std::ostream& out);

}  // namespace pondrel
