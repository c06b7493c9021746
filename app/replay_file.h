#pragma once
// The replay file: JSON lines, gzip-compressed. A header line (format version, build, seed,
// screen size, a hash of the data the simulation reads, the stored preferences at the start),
// then the inputs frame by frame, a state digest every kCheckEveryFrames frames, the time
// steps of a window's frames, and an end line with the frame count and the score.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/json.h"
#include "engine/data/line_file.h"
#include "state_digest.h"

namespace pondrel {

inline constexpr int kReplayFormatVersion = 1;
/// A state digest is written after every this many frames (a second at 60 frames a second).
inline constexpr std::int64_t kCheckEveryFrames = 60;

/// A replay that cannot be read or played: the message names the file and the line.
class ReplayFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ReplayHeader {
    int version = kReplayFormatVersion;
    std::string build;
    std::uint64_t seed = 0;
    int width = 1280;
    int height = 720;
    std::string dataHash;
    /// "window", "bot" or "driver": how the frames were stepped and the inputs given.
    std::string mode;
    /// Frames of 1/60 s; otherwise each frame's step is recorded.
    bool fixedStep = true;
    /// Every stored preference at the start, as the store holds it ({key: {type, value}}).
    engine::Json prefs = engine::Json::object();
    /// The simulated store's account at the start (its file's text), empty when there was none.
    std::string store;
    /// Run-mode options the replay must repeat (the bot's).
    engine::Json options = engine::Json::object();

    engine::Json toJson() const;
};

/// One input as the simulation saw it, before frame `frame` (frames completed so far).
/// `event` holds the line without "f": {"ptr": [...]}, {"key": ..}, {"cmd": {...}}, ...
struct ReplayInput {
    std::int64_t frame = 0;
    engine::Json event;
    int line = 0;
};

struct ReplayCheck {
    std::int64_t frame = 0;  ///< frames completed when the digest was taken
    StateDigest state;
    int line = 0;
};

struct Replay {
    std::filesystem::path file;
    ReplayHeader header;
    std::vector<ReplayInput> inputs;
    std::vector<ReplayCheck> checks;
    /// Each frame's step in microseconds, from frame 0 (window runs only).
    std::vector<std::int64_t> stepMicros;
    std::int64_t frames = 0;
    int score = 0;
    /// The state after the last frame, outside any frame.
    StateDigest finalState;
};

/// Reads and checks the file's structure (not its version or data hash: the player decides
/// about those). Throws ReplayFileError naming the file and line.
Replay readReplay(const std::filesystem::path& file);

/// Writes a replay as the run goes; every line is flushed at the next digest, so a killed game
/// keeps all but its last second.
class ReplayWriter {
  public:
    ReplayWriter(const std::filesystem::path& file, const ReplayHeader& header);
    void input(std::int64_t frame, const engine::Json& event);
    void check(std::int64_t frame, const StateDigest& state);
    void steps(std::int64_t firstFrame, const std::vector<std::int64_t>& micros);
    void finish(std::int64_t frames, const StateDigest& finalState);
    const std::filesystem::path& path() const { return out_.path(); }

  private:
    engine::CompressedLineWriter out_;
    bool finished_ = false;
};

/// A hash of the data files the simulation reads (build settings, shop, other apps, string
/// tables) under the assets folder.
std::string simulationDataHash();
/// This build's id: version and source revision.
std::string buildId();

}  // namespace pondrel
