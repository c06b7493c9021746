#pragma once
// What the output mixes: one Voice per playing source, published by the main thread, and the
// mixer that turns them into interleaved stereo floats on the output's own thread.

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

struct Voice {
    std::uint64_t id = 0;  // a new id restarts the voice at startFrame
    AudioClip clip;
    double startFrame = 0;
    float gain = 1;              // source volume times its group's effective volume
    double framesPerSecond = 0;  // clip rate times pitch
    bool loop = false;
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
    };
    // Mixes one voice into `out` from its cursor; Sample is how the clip keeps its samples.
    template <class Sample>
    static void mixInto(const Voice& v, Cursor& c, std::span<const Sample> data,
                        std::span<float> out, int outRate);

    std::vector<Cursor> cursors_, next_;
};

}  // namespace engine
