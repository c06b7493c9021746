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

/// The screen's safe-area insets in pixels, as --safe-area L,T,R,B gives them.
struct SafeAreaOption {
    int left = 0, top = 0, right = 0, bottom = 0;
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
    SafeAreaOption safeArea;  ///< --safe-area L,T,R,B: a phone's display cutout, in pixels
    int dpi = 160;            ///< --dpi N: the screen's density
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

/// Where the player's data lives: --data-dir, else the platform's preference path
/// ($XDG_DATA_HOME/pondrel, else ~/.local/share/pondrel; a phone's internal storage).
std::filesystem::path resolveDataDirectory(const Options& options);

}  // namespace pondrel
