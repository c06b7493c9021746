#pragma once
// Writes what the simulation sees into a replay file as a run goes: the inputs at the frame
// they arrive, each window frame's step, a state digest every kCheckEveryFrames frames.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/engine.h"
#include "replay_file.h"

namespace pondrel {

class ReplayRecorder {
  public:
    /// Creates `file` and writes its header; throws engine::LineFileError naming it.
    ReplayRecorder(const std::filesystem::path& file, const ReplayHeader& header);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// An input given before frame `frame` (the frames completed so far).
    void input(std::int64_t frame, const engine::Json& event);
    /// The step of frame `frame`, in microseconds (runs whose frames are not fixed).
    void step(std::int64_t frame, std::int64_t micros);
    /// Called at the end of every frame: writes a digest when one is due.
    void afterFrame(engine::Engine& engine);
    /// Past `bytes` on disk (checked at each digest) the recorder asks to be finished.
    void setByteLimit(std::uintmax_t bytes) { byteLimit_ = bytes; }
    bool full() const { return full_; }
    /// Writes the end line; the file is complete. Safe to call twice.
    void finish(engine::Engine& engine);
    const std::filesystem::path& path() const { return writer_.path(); }

  private:
    void writeSteps();

    ReplayWriter writer_;
    std::int64_t stepsFrom_ = 0;
    std::vector<std::int64_t> steps_;
    bool finished_ = false;
    std::uintmax_t byteLimit_ = 0;
    bool full_ = false;
};

}  // namespace pondrel
