#include "voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float asFloat(float s) {
    return s;
}
float asFloat(std::int16_t s) {
    return static_cast<float>(s) / 32768.0f;
}

}  // namespace

template <class Sample>
void VoiceMixer::mixInto(const Voice& v, Cursor& c, std::span<const Sample> data,
                         std::span<float> out, int outRate) {
    const std::size_t frames = out.size() / 2;
    const std::size_t n = v.clip.frameCount();
    const bool stereo = v.clip.channels() == 2;
    const double step = v.framesPerSecond / outRate;
    const double length = static_cast<double>(n);
    auto at = [&](std::size_t i) { return asFloat(data[i]); };
    for (std::size_t i = 0; i < frames; ++i) {
        float g = c.gain + (v.gain - c.gain) * (static_cast<float>(i + 1) / frames);
        std::size_t i0 = static_cast<std::size_t>(c.frame);
        if (i0 >= n) i0 = n - 1;
        std::size_t i1 = i0 + 1;
        bool haveNext = i1 < n || v.loop;
        if (i1 >= n) i1 = 0;
        float frac = static_cast<float>(c.frame - static_cast<double>(i0));
        if (stereo) {
            float l0 = at(i0 * 2), r0 = at(i0 * 2 + 1);
            float l1 = haveNext ? at(i1 * 2) : 0.0f, r1 = haveNext ? at(i1 * 2 + 1) : 0.0f;
            out[i * 2] += g * (l0 + (l1 - l0) * frac);
            out[i * 2 + 1] += g * (r0 + (r1 - r0) * frac);
        } else {
            float s0 = at(i0);
            float s1 = haveNext ? at(i1) : 0.0f;
            float s = g * (s0 + (s1 - s0) * frac);
            out[i * 2] += s;
            out[i * 2 + 1] += s;
        }
        c.frame += step;
        if (c.frame >= length) {
            if (!v.loop) {
                c.finished = true;
                break;
            }
            c.frame = std::fmod(c.frame, length);
        }
    }
}

VoiceMixer::VoiceMixer() {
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
        Cursor c = found != cursors_.end() ? *found : Cursor{v.id, v.startFrame, v.gain, false};
        const std::size_t n = v.clip.frameCount();
        if (c.finished || n == 0 || frames == 0) {
            next_.push_back(c);
            continue;
        }
        if (v.clip.is16Bit()) {
            mixInto(v, c, v.clip.pcm16(), out, outRate);
        } else {
            mixInto(v, c, v.clip.samples(), out, outRate);
        }
        c.gain = v.gain;
        next_.push_back(c);
    }
    std::swap(cursors_, next_);
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace engine
