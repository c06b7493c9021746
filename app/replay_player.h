#pragma once
// Plays a replay back: the recorded inputs go into the game at the frames they came, every
// recorded state digest is compared with the game's own, and the first frame where the two
// part is reported with what differed.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation_driver.h"
#include "game_runtime.h"
#include "options.h"
#include "replay_file.h"

namespace pondrel {

/// A replay read and checked against this build, with the options to run it under: its seed
/// and screen, and a fresh data folder holding the preferences it started with (removed when
/// this is destroyed).
class PreparedReplay {
  public:
    /// Throws ReplayFileError: the file cannot be read, is of another format version, or was
    /// recorded with other settings or string tables. A replay of another build only warns.
    PreparedReplay(const Options& given, std::ostream& warnings);
    ~PreparedReplay();
    PreparedReplay(const PreparedReplay&) = delete;
    PreparedReplay& operator=(const PreparedReplay&) = delete;

    const Replay& replay() const { return replay_; }
    const Options& options() const { return options_; }

  private:
    Replay replay_;
    Options options_;
    std::filesystem::path dataDir_;
};

struct ReplayOutcome {
    bool parted = false;
    std::int64_t frames = 0;  ///< frames played
    int score = 0;
    int checks = 0;  ///< state digests compared
    std::optional<std::int64_t> partedAt;
    std::vector<std::string> differs;

    /// The result line: {"result": "matched" | "parted", "score", "frames", "checks",
    /// "partedAt", "differs", "recordedScore", "recordedFrames"}.
    engine::Json toJson(const Replay& replay) const;
};

/// Steps a runtime through a replay one frame at a time (the window plays it this way at its
/// own pace; headless plays it straight through).
class ReplayPlayer {
  public:
    ReplayPlayer(GameRuntime& runtime, const Replay& replay);
    ~ReplayPlayer();

    /// Whether every frame is played (or the run parted from the recording).
    bool done() const;
    /// Gives the inputs due before the next frame and plays it.
    void playFrame();
    /// Gives the inputs after the last frame and compares the final state.
    ReplayOutcome finish();
    std::int64_t frame() const;

  private:
    void give(const ReplayInput& input);
    void watchFrame();
    void part(std::int64_t frame, std::vector<std::string> differs);

    GameRuntime& runtime_;
    const Replay& replay_;
    std::unique_ptr<AutomationDriver> driver_;
    std::size_t nextInput_ = 0;
    std::size_t nextCheck_ = 0;
    ReplayOutcome outcome_;
};

/// Records the driver's requests that change the game by other ways than the pointer and key
/// inputs (which the runtime records itself) into the runtime's replay.
void recordDriverRequests(AutomationDriver& driver, GameRuntime& runtime);

/// `pondrel --headless --replay FILE`: one JSON line on `out`; 0 matched, 1 parted, 2 a file it
/// cannot play (the error also on `err`).
int runReplayHeadless(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace pondrel
