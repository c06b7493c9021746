#pragma once
// Helpers shared by the audio tests: clips of known content and measurements of mixed output.

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace audio_test {

inline engine::AudioClip sineClip(float hz, float seconds, int rate = 44100, float amp = 1.0f,
                                  std::string name = "sine") {
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = amp * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
    }
    return engine::AudioClip::fromSamples(std::move(name), std::move(s), 1, rate);
}

inline engine::AudioClip silentClip(double seconds, int rate = 44100) {
    return engine::AudioClip::fromSamples(
        "silence", std::vector<float>(static_cast<std::size_t>(std::lround(seconds * rate))), 1,
        rate);
}

// RMS of one channel (0 left, 1 right) of interleaved stereo.
inline double channelRms(std::span<const float> stereo, int channel) {
    double sum = 0;
    std::size_t n = stereo.size() / 2;
    for (std::size_t i = 0; i < n; ++i)
        sum += double(stereo[i * 2 + channel]) * stereo[i * 2 + channel];
    return n ? std::sqrt(sum / n) : 0.0;
}

// Upward zero crossings per second of a mono signal.
inline double crossingsPerSecond(std::span<const float> mono, int rate) {
    int count = 0;
    for (std::size_t i = 1; i < mono.size(); ++i) {
        if (mono[i - 1] < 0 && mono[i] >= 0) ++count;
    }
    return count * double(rate) / double(mono.size());
}

// Collects log lines while alive and keeps them off standard error.
class LogCapture {
  public:
    LogCapture() {
        engine::Log::setStderrEnabled(false);
        id_ = engine::Log::addSink([this](const engine::LogLine& l) { lines.push_back(l); });
    }
    ~LogCapture() {
        engine::Log::removeSink(id_);
        engine::Log::setStderrEnabled(true);
    }
    int count(engine::LogLevel level) const {
        int n = 0;
        for (const auto& l : lines) n += l.level == level;
        return n;
    }
    std::vector<engine::LogLine> lines;

  private:
    int id_;
};

}  // namespace audio_test
