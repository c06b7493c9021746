#pragma once
/// A sound file read and decoded on a worker thread, so a long clip (music) never holds up a
/// frame: the frame loop asks each frame whether it is ready and carries on when it is not.

#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class ClipLoad {
  public:
    /// Starts reading `path` (see AudioClip::load) on a thread of its own now.
    explicit ClipLoad(std::filesystem::path path);
    /// Waits for the worker when the clip was never collected (the end of a run).
    ~ClipLoad();
    ClipLoad(const ClipLoad&) = delete;
    ClipLoad& operator=(const ClipLoad&) = delete;

    /// The clip once decoded, else null; never waits. A failed load writes one Log::error line
    /// naming the file and then reads null for good (see error()).
    const AudioClip* tryGet();
    /// Blocks until the worker is done: for tools and tests, never the frame loop.
    const AudioClip* wait();
    /// Why the load failed; empty while it has not.
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    void collect();

    std::filesystem::path path_;
    std::future<AudioClip> pending_;
    std::optional<AudioClip> clip_;
    std::string error_;
};

}  // namespace engine
