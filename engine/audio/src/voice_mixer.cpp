/*
 * Mixes voices of differing sample rates into one interleaved stereo block. A cursor for each
 * voice id carries position, gain and lap from one mix() to the next, so a known voice goes on
 * from its cursor and not from startFrame. mix() chooses how frames are read (stream window,
 * 16-bit or float samples) and hands that to mixInto(), which resamples and adds. A voice missing
 * from the list loses its cursor.
 */
#include "voice_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

float asFloat(float s) {
    return s;
}
float asFloat(std::int16_t s) {
    return static_cast<float>(s) / 32768.0f;
}

/// Left and right of frame i of interleaved samples (a mono frame gives both the same).
template <class Sample>
std::pair<float, float> frameOf(const Sample* data, std::size_t i, bool stereo) {
    if (stereo) return {asFloat(data[i * 2]), asFloat(data[i * 2 + 1])};
    const float s = asFloat(data[i]);
    return {s, s};
}

}  // namespace

StreamWindow::StreamWindow(const AudioClip& clip, std::size_t from)
    : reader_(clip.stream()->open(from)),
      channels_(static_cast<std::size_t>(clip.channels())),
      from_(from),
      ring_(2 * kBlock * channels_) {}

// `position` counts frames from where the window opened and does not restart at the loop's seam.
// Blocks are read until it is covered. The ring holds two, so neighbouring frames on either side
// of a block edge are both there, but anything older than two blocks is overwritten.
const std::int16_t* StreamWindow::frame(std::uint64_t position) {
    while (position >= made_) {
        const std::size_t slot = static_cast<std::size_t>(made_ % (2 * kBlock));
        reader_->read(std::span<std::int16_t>(ring_).subspan(slot * channels_, kBlock * channels_));
        made_ += kBlock;
    }
    return ring_.data() + static_cast<std::size_t>(position % (2 * kBlock)) * channels_;
}

// Needs a clip with at least one frame, since the index is clamped to n - 1; mix() skips empty
// clips.
template <class Frame>
void VoiceMixer::mixInto(const Voice& v, Cursor& c, Frame&& frame, std::span<float> out,
                         int outRate) {
    const std::size_t frames = out.size() / 2;
    const std::size_t n = v.clip.frameCount();
    // Clip frames per output frame: 44100 into 48000 gives 0.91875.
    const double step = v.framesPerSecond / outRate;
    const double length = static_cast<double>(n);
    for (std::size_t i = 0; i < frames; ++i) {
        // Ramps the gain across the block to avoid a jump: from 0 to 1 over four frames gives
        // 0.25, 0.5, 0.75, 1.
        float g = c.gain + (v.gain - c.gain) * (static_cast<float>(i + 1) / frames);
        std::size_t i0 = static_cast<std::size_t>(c.frame);
        if (i0 >= n) i0 = n - 1;
        std::size_t i1 = i0 + 1;
        // After the last frame a loop blends towards frame 0, while a one-shot blends towards
        // silence.
        bool haveNext = i1 < n || v.loop;
        const bool wraps = i1 >= n;
        if (wraps) i1 = 0;
        float frac = static_cast<float>(c.frame - static_cast<double>(i0));
        const auto [l0, r0] = frame(i0, false);
        const auto [l1, r1] = haveNext ? frame(i1, wraps) : std::pair<float, float>(0.0f, 0.0f);
        out[i * 2] += g * (l0 + (l1 - l0) * frac);
        out[i * 2 + 1] += g * (r0 + (r1 - r0) * frac);
        c.frame += step;
        if (c.frame >= length) {
            if (!v.loop) {
                c.finished = true;
                break;
            }
            // Keeps the fraction past the end, so the loop stays in time: 100.42 in a 100-frame
            // clip becomes 0.42.
            c.frame = std::fmod(c.frame, length);
            ++c.lap;
        }
    }
}

VoiceMixer::VoiceMixer() {
    // Up to 128 voices, mix() can fill these lists without allocating on the audio thread.
    cursors_.reserve(128);
    next_.reserve(128);
}

void VoiceMixer::mix(std::span<const Voice> voices, std::span<float> out, int outRate) {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::size_t frames = out.size() / 2;
    next_.clear();
    for (const Voice& v : voices) {
        auto found = std::find_if(cursors_.begin(), cursors_.end(),
                                  [&](const Cursor& c) { return c.id == v.id; });
        // A new voice starts at its full gain, with no ramp.
        Cursor c = found != cursors_.end() ? *found : Cursor{v.id, v.startFrame, v.gain, false};
        const std::size_t n = v.clip.frameCount();
        // A finished cursor is kept while its voice is listed; without it the voice would count as
        // new and play again.
        if (c.finished || n == 0 || frames == 0) {
            next_.push_back(c);
            continue;
        }
        const bool stereo = v.clip.channels() == 2;
        if (v.stream) {
            // A new voice that started behind the frame its window opened at has wrapped
            // round since (the window opened when the voice was first published).
            if (found == cursors_.end() && c.frame < static_cast<double>(v.stream->from()))
                c.lap = 1;
            StreamWindow& window = *v.stream;
            const std::uint64_t from = window.from();
            mixInto(
                v, c,
                [&](std::size_t i, bool nextLap) {
                    // With n = 1000 and a window opened at 900, frame 50 of lap 1 is position 150.
                    const std::uint64_t position = (c.lap + (nextLap ? 1 : 0)) * n + i - from;
                    return frameOf(window.frame(position), 0, stereo);
                },
                out, outRate);
        } else if (v.clip.is16Bit()) {
            const std::int16_t* data = v.clip.pcm16().data();
            mixInto(
                v, c, [&](std::size_t i, bool) { return frameOf(data, i, stereo); }, out, outRate);
        } else {
            const float* data = v.clip.samples().data();
            mixInto(
                v, c, [&](std::size_t i, bool) { return frameOf(data, i, stereo); }, out, outRate);
        }
        c.gain = v.gain;
        next_.push_back(c);
    }
    std::swap(cursors_, next_);
    // Clamped only after summing, so loud voices can still cancel each other.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace engine
