#pragma once
// What the output mixes: one Voice per playing source, published by the main thread, and the
// mixer that turns them into interleaved stereo floats on the output's own thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

/// The few frames of a streamed clip around where a voice plays it: a ring of two blocks, the
/// next made by the clip's reader once the voice reaches past the newest. Positions count
/// frames from where it was opened on, laps included. Made on the main thread when the voice
/// starts; then read and filled by the output's thread only, with no allocation.
class StreamWindow {
  public:
    StreamWindow(const AudioClip& clip, std::size_t from);
    /// The frame where the window was opened.
    std::size_t from() const { return from_; }
    /// The samples (one per channel) of the frame `position` frames on from from(); each call
    /// is at or after the position one frame before the last call's.
    const std::int16_t* frame(std::uint64_t position);

  private:
    static constexpr std::size_t kBlock = 1024;
    std::unique_ptr<ClipStreamReader> reader_;
    std::size_t channels_;
    std::size_t from_;
    std::uint64_t made_ = 0;  // frames made so far
    std::vector<std::int16_t> ring_;
};

struct Voice {
    std::uint64_t id = 0;  // a new id restarts the voice at startFrame
    AudioClip clip;
    double startFrame = 0;
    float gain = 1;              // source volume times its group's effective volume
    double framesPerSecond = 0;  // clip rate times pitch
    bool loop = false;
    /// Where a streamed clip's samples come from (null for a clip that keeps them).
    std::shared_ptr<StreamWindow> stream;
};

// The hand-over point between the main thread (writer) and the device thread (reader).
struct VoiceList {
    std::mutex mutex;
    std::vector<Voice> voices;
};

class VoiceMixer {
  public:
    VoiceMixer();
    // Overwrites `out` (frames * 2 floats) with the mix of `voices` at `outRate`. Each voice
    // keeps its own cursor across calls; gain changes ramp over one call to avoid clicks.
    void mix(std::span<const Voice> voices, std::span<float> out, int outRate);

  private:
    struct Cursor {
        std::uint64_t id;
        double frame;
        float gain;
        bool finished;
        std::uint64_t lap = 0;  // laps of a looping voice done
    };
    // Mixes one voice into `out` from its cursor. `frame(i, nextLap)` gives the left and
    // right of frame i of the clip, in this lap or the next.
    template <class Frame>
    static void mixInto(const Voice& v, Cursor& c, Frame&& frame, std::span<float> out,
                        int outRate);

    std::vector<Cursor> cursors_, next_;
};

}  // namespace engine
