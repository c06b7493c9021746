#pragma once
// The command line of the pondrel program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pondrel {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool headless = false;
    bool automation = false;
    bool bot = false;
    bool prefsDump = false;
    bool fullscreen = false;
    bool help = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    int width = 1280;
    int height = 720;
    std::optional<double> botSeconds;
    std::optional<std::filesystem::path> screenshotPath;
    int screenshotFrames = 1;
    std::optional<std::string> startScene;  ///< --scene NAME: skip the splash (development aid)
    std::optional<std::filesystem::path> recordPath;  ///< --record FILE: write a replay
    std::optional<std::filesystem::path> replayPath;  ///< --replay FILE: play one back
    /// --skill S (0..1): how fast the bot reacts and how well it aims; 1 is its best.
    std::optional<double> botSkill;
    /// --stats: the bot's line also carries a per-second series of the game.
    bool botStats = false;
    /// --continues N: the bot's continues a game at game over (hearts, then videos for them).
    int botContinues = 0;
};

/// Parses argv; throws UsageError with a message naming the bad argument.
Options parseOptions(const std::vector<std::string>& args);
std::string usageText();

/// Where the player's data lives: --data-dir, else $XDG_DATA_HOME/pondrel, else
/// ~/.local/share/pondrel.
std::filesystem::path resolveDataDirectory(const Options& options);

}  // namespace pondrel
