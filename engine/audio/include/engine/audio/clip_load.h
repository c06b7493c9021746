#pragma once
/// A long clip (music) read from a file or rendered by code on a worker thread, so it never
/// holds up a frame: the frame loop asks each frame whether it is ready and carries on when it
/// is not.

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class ClipLoad {
  public:
    /// Starts reading `path` (see AudioClip::load) on a thread of its own now.
    explicit ClipLoad(std::filesystem::path path);
    /// Starts `render` on a thread of its own now; `name` names the clip in a failure.
    ClipLoad(std::string name, std::function<AudioClip()> render);
    /// Waits for the worker when the clip was never collected (the end of a run).
    ~ClipLoad();
    ClipLoad(const ClipLoad&) = delete;
    ClipLoad& operator=(const ClipLoad&) = delete;

    /// The clip once ready, else null; never waits. A failed load writes one Log::error line
    /// naming the file or clip and then reads null for good (see error()).
    const AudioClip* tryGet();
    /// Blocks until the worker is done: for tools and tests, never the frame loop.
    const AudioClip* wait();
    /// Why the load failed; empty while it has not.
    const std::string& error() const { return error_; }
    /// The file read, or the name of the rendered clip.
    const std::string& name() const { return name_; }

  private:
    void collect();

    std::string name_;
    std::future<AudioClip> pending_;
    std::optional<AudioClip> clip_;
    std::string error_;
};

}  // namespace engine
