#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Band-limited step correction for square and saw (polyBLEP), so bright waves do not alias.
float polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

float oscillate(Waveform wave, double phase, double dt, float duty, Noise& noise) {
    switch (wave) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(kTwoPi * phase));
        case Waveform::Square: {
            float v = phase < duty ? 1.0f : -1.0f;
            v += polyBlep(phase, dt);
            double shifted = phase - duty;
            if (shifted < 0) shifted += 1.0;
            v -= polyBlep(shifted, dt);
            return v;
        }
        case Waveform::Saw:
            return static_cast<float>(2.0 * phase - 1.0) - polyBlep(phase, dt);
        case Waveform::Triangle:
            return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Waveform::Noise:
            return noise.next();
    }
    return 0.0f;
}

}  // namespace

float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float Adsr::at(float t, float held) const {
    auto holding = [this](float x) {
        if (x < attack) return attack > 0 ? x / attack : 1.0f;
        float d = x - attack;
        if (d >= decay || decay <= 0) return sustain;
        return 1.0f - (1.0f - sustain) * (d / decay);
    };
    if (t < 0) return 0.0f;
    if (t < held) return holding(t);
    float level = holding(held);
    if (release <= 0) return 0.0f;
    float r = (t - held) / release;
    return r >= 1.0f ? 0.0f : level * (1.0f - r);
}

namespace {
std::size_t samplesIn(int rate, float seconds) {
    // Never negative, so adding a half before truncating rounds.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<std::size_t>(std::max(0.0f, seconds) * rate + 0.5f);
}
}  // namespace

Signal::Signal(int rate, float seconds) : sampleRate(rate), samples(samplesIn(rate, seconds)) {}

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void addTone(Signal& dst, const Tone& tone, float atSeconds, Noise& noise, bool wrap) {
    if (dst.samples.empty()) return;
    const double rate = dst.sampleRate;
    const std::size_t count = static_cast<std::size_t>(tone.totalSeconds() * rate);
    const long start = std::lround(atSeconds * rate);
    const double endHz = tone.endHz > 0 ? tone.endHz : tone.startHz;
    const double sweepLength =
        (tone.sweepSeconds > 0 ? tone.sweepSeconds : tone.totalSeconds()) * rate;
    const double ratio = sweepLength > 1 ? std::pow(endHz / tone.startHz, 1.0 / sweepLength) : 1.0;
    const long size = static_cast<long>(dst.samples.size());
    double hz = tone.startHz, phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        long at = start + static_cast<long>(i);
        if (wrap) {
            at %= size;
            if (at < 0) at += size;
        } else if (at >= size) {
            break;
        }
        float t = static_cast<float>(i / rate);
        double f = hz;
        if (tone.vibratoSemitones != 0) {
            f *= std::exp2(tone.vibratoSemitones * std::sin(kTwoPi * tone.vibratoHz * t) / 12.0);
        }
        double dt = std::min(f / rate, 0.5);
        float v = oscillate(tone.wave, phase, dt, tone.duty, noise);
        if (at >= 0)
            dst.samples[static_cast<std::size_t>(at)] +=
                tone.gain * tone.envelope.at(t, tone.seconds) * v;
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        if (i < sweepLength) hz *= ratio;
    }
}

Signal render(const Tone& tone, int sampleRate, std::uint32_t seed) {
    Signal s(sampleRate, tone.totalSeconds());
    Noise noise(seed);
    addTone(s, tone, 0, noise);
    return s;
}

void lowPass(Signal& s, float cutoffHz) {
    if (cutoffHz <= 0) return;
    const float a = 1.0f - std::exp(static_cast<float>(-kTwoPi * cutoffHz / s.sampleRate));
    float y = 0;
    for (float& x : s.samples) x = y += a * (x - y);
}

void highPass(Signal& s, float cutoffHz) {
    if (cutoffHz <= 0) return;
    const float a = 1.0f - std::exp(static_cast<float>(-kTwoPi * cutoffHz / s.sampleRate));
    float low = 0;
    for (float& x : s.samples) {
        low += a * (x - low);
        x -= low;
    }
}

void lowPassSweep(Signal& s, float fromHz, float toHz) {
    if (s.samples.empty() || fromHz <= 0 || toHz <= 0) return;
    const double ratio = std::pow(static_cast<double>(toHz) / fromHz, 1.0 / s.samples.size());
    double hz = fromHz;
    const double k = -kTwoPi / s.sampleRate;
    float y = 0;
    for (float& x : s.samples) {
        float a = 1.0f - static_cast<float>(std::exp(k * hz));
        x = y += a * (x - y);
        hz *= ratio;
    }
}

void mix(Signal& dst, const Signal& src, float atSeconds, float gain) {
    const std::size_t start =
        static_cast<std::size_t>(std::max(0L, std::lround(atSeconds * dst.sampleRate)));
    if (dst.samples.size() < start + src.samples.size())
        dst.samples.resize(start + src.samples.size());
    for (std::size_t i = 0; i < src.samples.size(); ++i)
        dst.samples[start + i] += gain * src.samples[i];
}

float peak(const Signal& s) {
    float p = 0;
    for (float x : s.samples) p = std::max(p, std::fabs(x));
    return p;
}

float rms(const Signal& s) {
    if (s.samples.empty()) return 0.0f;
    double sum = 0;
    for (float x : s.samples) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.samples.size())));
}

void normalize(Signal& s, float target) {
    float p = peak(s);
    if (p <= 1e-9f) return;
    float k = target / p;
    for (float& x : s.samples) x *= k;
}

void fade(Signal& s, float inSeconds, float outSeconds) {
    const std::size_t n = s.samples.size();
    const std::size_t in =
        std::min(n, static_cast<std::size_t>(std::max(0.0f, inSeconds) * s.sampleRate));
    const std::size_t out =
        std::min(n, static_cast<std::size_t>(std::max(0.0f, outSeconds) * s.sampleRate));
    for (std::size_t i = 0; i < in; ++i) s.samples[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < out; ++i) s.samples[n - 1 - i] *= static_cast<float>(i) / out;
}

AudioClip toClip(std::string name, const Signal& mono) {
    return AudioClip::fromSamples(std::move(name), mono.samples, 1, mono.sampleRate);
}

AudioClip toClip(std::string name, const Signal& left, const Signal& right) {
    const std::size_t n = std::max(left.samples.size(), right.samples.size());
    std::vector<float> interleaved(n * 2, 0.0f);
    for (std::size_t i = 0; i < left.samples.size(); ++i) interleaved[i * 2] = left.samples[i];
    for (std::size_t i = 0; i < right.samples.size(); ++i)
        interleaved[i * 2 + 1] = right.samples[i];
    return AudioClip::fromSamples(std::move(name), std::move(interleaved), 2, left.sampleRate);
}

namespace {

/// The low-pass then the high-pass of a loop, each run twice around it so that their state at
/// the seam matches: the first lap only warms the filters up, the second writes. The same sums
/// as filtering two copies end to end, without the copy.
void filterLoop(Signal& line, float lowPassHz, float highPassHz) {
    auto coefficient = [&](float hz) {
        return hz > 0 ? 1.0f - std::exp(static_cast<float>(-kTwoPi * hz / line.sampleRate)) : 0;
    };
    const bool low = lowPassHz > 0, high = highPassHz > 0;
    const float a = coefficient(lowPassHz), b = coefficient(highPassHz);
    float y = 0, l = 0;
    auto filter = [&](float x) {
        if (low) x = y += a * (x - y);
        if (high) {
            l += b * (x - l);
            x -= l;
        }
        return x;
    };
    for (float x : line.samples) filter(x);
    for (float& x : line.samples) x = filter(x);
}

}  // namespace

AudioClip renderLoop(std::string name, const Sequence& sequence, std::uint32_t seed,
                     float peakLevel) {
    const int rate = sequence.sampleRate;
    // The tracks are mixed straight into the clip's interleaved samples: one track's line and
    // the mix are all the memory a loop takes while it is made.
    std::vector<float> mixed(samplesIn(rate, sequence.seconds()) * 2, 0.0f);
    const float beatSeconds = 60.0f / sequence.bpm;
    Noise noise(seed);
    for (const Track& track : sequence.tracks) {
        Signal line(rate, sequence.seconds());
        for (const Note& n : track.notes) {
            Tone t = track.instrument;
            double hz = midiToHz(n.midi);
            t.endHz = static_cast<float>(hz);
            t.startHz = static_cast<float>(hz * std::exp2(track.sweepSemitones / 12.0));
            t.seconds = n.beats * beatSeconds;
            t.gain *= n.velocity;
            addTone(line, t, n.beat * beatSeconds, noise, true);
        }
        // The filters run twice around the loop so their state at the seam matches.
        if (track.lowPassHz > 0 || track.highPassHz > 0) {
            filterLoop(line, track.lowPassHz, track.highPassHz);
        }
        // Constant-power pan.
        const double angle = (std::clamp(track.pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
        const float gl = static_cast<float>(std::cos(angle)),
                    gr = static_cast<float>(std::sin(angle));
        for (std::size_t i = 0; i < line.samples.size(); ++i) {
            mixed[i * 2] += gl * line.samples[i];
            mixed[i * 2 + 1] += gr * line.samples[i];
        }
    }
    float p = 0;
    for (float x : mixed) p = std::max(p, std::abs(x));
    if (p > 1e-9f) {
        float k = peakLevel / p;
        for (float& x : mixed) x *= k;
    }
    return AudioClip::fromSamples(std::move(name), std::move(mixed), 2, rate);
}

}  // namespace engine::synth
