#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>

namespace engine::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

/// A sample in [-1, 1] as 16 bits, on the scale clips read them back with (x / 32768).
std::int16_t toPcm16(float x) {
    return static_cast<std::int16_t>(std::clamp(std::lround(x * 32768.0f), -32768L, 32767L));
}

// Band-limited step correction for square and saw (polyBLEP), so bright waves do not alias.
float polyBlep(double t, double dt) {
    // Here t is the phase since a jump and dt the phase per sample, so only the samples on either
    // side of a jump are changed. With dt = 0.01, a phase of 0.005 gives -0.25 and 0.995 gives
    // +0.25.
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
            // The wave jumps up at phase 0 and down at duty, so one correction is added and one
            // subtracted. The shifted phase puts the downward jump at 0: with duty 0.25, phase 0.2
            // becomes 0.95.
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
            // Runs from -1 up to 1 at half phase and back; it has no jump, so it needs no
            // correction.
            return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Waveform::Noise:
            return noise.next();
    }
    return 0.0f;
}

}  // namespace

// A xorshift generator, whose state must not be zero or it would stay zero. The top 24 bits fit a
// float exactly and are scaled to -1 up to just below 1.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// The level at time t for a note held for `held` seconds. With attack 0.1, decay 0.2, sustain 0.5,
// release 0.4 and a hold of 1, t = 0.2 gives 0.75 and t = 1.2 gives 0.25.
float Adsr::at(float t, float held) const {
    auto holding = [this](float x) {
        if (x < attack) return attack > 0 ? x / attack : 1.0f;
        float d = x - attack;
        if (d >= decay || decay <= 0) return sustain;
        return 1.0f - (1.0f - sustain) * (d / decay);
    };
    if (t < 0) return 0.0f;
    if (t < held) return holding(t);
    // The release starts from the level actually reached, so a note let go during its attack does
    // not jump.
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

// Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880.
double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

namespace {

/// One tone played out a sample at a time: the oscillator, sweep and envelope as a state, so a
/// tone can be made in pieces (a loop made block by block) with the same samples as in one go.
class ToneVoice {
  public:
    ToneVoice(const Tone& tone, double rate, Noise noise)
        : tone_(tone),
          rate_(rate),
          count_(static_cast<std::size_t>(tone.totalSeconds() * rate)),
          sweepLength_((tone.sweepSeconds > 0 ? tone.sweepSeconds : tone.totalSeconds()) * rate),
          hz_(tone.startHz),
          noise_(noise) {
        const double endHz = tone.endHz > 0 ? tone.endHz : tone.startHz;
        ratio_ = sweepLength_ > 1 ? std::pow(endHz / tone.startHz, 1.0 / sweepLength_) : 1.0;
    }

    /// Samples in the whole tone (held plus release).
    std::size_t count() const { return count_; }
    /// The next sample's value; call at most count() times.
    float next() {
        float t = static_cast<float>(static_cast<double>(i_) / rate_);
        double f = hz_;
        if (tone_.vibratoSemitones != 0) {
            f *= std::exp2(tone_.vibratoSemitones * std::sin(kTwoPi * tone_.vibratoHz * t) / 12.0);
        }
        double dt = std::min(f / rate_, 0.5);
        float v = oscillate(tone_.wave, phase_, dt, tone_.duty, noise_);
        float value = tone_.gain * tone_.envelope.at(t, tone_.seconds) * v;
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
        if (static_cast<double>(i_) < sweepLength_) hz_ *= ratio_;
        ++i_;
        return value;
    }
    /// Moves on `n` samples without using them.
    void skip(std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) next();
    }

  private:
    Tone tone_;
    double rate_;
    std::size_t count_;
    double sweepLength_;
    double ratio_ = 1.0;
    std::size_t i_ = 0;
    double hz_;
    double phase_ = 0;
    Noise noise_;
};

}  // namespace

void addTone(Signal& dst, const Tone& tone, float atSeconds, Noise& noise, bool wrap) {
    if (dst.samples.empty()) return;
    const double rate = dst.sampleRate;
    ToneVoice voice(tone, rate, noise);
    const long start = std::lround(atSeconds * rate);
    const long size = static_cast<long>(dst.samples.size());
    std::size_t made = 0;
    for (; made < voice.count(); ++made) {
        long at = start + static_cast<long>(made);
        if (wrap) {
            at %= size;
            if (at < 0) at += size;
        } else if (at >= size) {
            break;
        }
        float value = voice.next();
        if (at >= 0) dst.samples[static_cast<std::size_t>(at)] += value;
    }
    // The caller's generator moves on by what the tone drew from it.
    if (tone.wave == Waveform::Noise) {
        for (std::size_t k = 0; k < made; ++k) noise.next();
    }
}

Signal render(const Tone& tone, int sampleRate, std::uint32_t seed) {
    Signal s(sampleRate, tone.totalSeconds());
    Noise noise(seed);
    addTone(s, tone, 0, noise);
    return s;
}

// A one-pole filter: y moves a fixed share of the way to each input. 1000 Hz at a rate of 48000
// gives a = 0.123. A cutoff of zero or less leaves the signal alone, which renderLoop relies on
// when a track uses just one filter.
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
        // Follows the slow part of the signal with the same low-pass and subtracts it.
        low += a * (x - low);
        x -= low;
    }
}

void lowPassSweep(Signal& s, float fromHz, float toHz) {
    if (s.samples.empty() || fromHz <= 0 || toHz <= 0) return;
    // The cutoff moves by an equal factor per sample and reaches toHz at the end of the signal.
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

// Lengthens dst when src runs past its end. A negative start is moved to 0, so src is shifted, not
// cut.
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
    // Silence has no peak to scale from and is left as it is.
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
    // A fade of no samples skips its loop, so nothing is divided by zero. The first sample becomes
    // 0, and the fade-out below mirrors this from the last one. Fades that overlap multiply.
    for (std::size_t i = 0; i < in; ++i) s.samples[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < out; ++i) s.samples[n - 1 - i] *= static_cast<float>(i) / out;
}

AudioClip toClip(std::string name, const Signal& mono) {
    return AudioClip::fromSamples(std::move(name), mono.samples, 1, mono.sampleRate);
}

AudioClip toClip16(std::string name, const Signal& mono) {
    std::vector<std::int16_t> pcm(mono.samples.size());
    std::transform(mono.samples.begin(), mono.samples.end(), pcm.begin(), toPcm16);
    return AudioClip::fromPcm16(std::move(name), std::move(pcm), 1, mono.sampleRate);
}

// The shorter side is filled up with silence, and the clip takes the sample rate of the left
// signal.
AudioClip toClip(std::string name, const Signal& left, const Signal& right) {
    const std::size_t n = std::max(left.samples.size(), right.samples.size());
    std::vector<float> interleaved(n * 2, 0.0f);
    for (std::size_t i = 0; i < left.samples.size(); ++i) interleaved[i * 2] = left.samples[i];
    for (std::size_t i = 0; i < right.samples.size(); ++i)
        interleaved[i * 2 + 1] = right.samples[i];
    return AudioClip::fromSamples(std::move(name), std::move(interleaved), 2, left.sampleRate);
}

namespace {

constexpr std::size_t kBlock = 4096;

/// The tone a track plays for one of its notes.
Tone noteTone(const Track& track, const Note& n, float beatSeconds) {
    Tone t = track.instrument;
    double hz = midiToHz(n.midi);
    t.endHz = static_cast<float>(hz);
    t.startHz = static_cast<float>(hz * std::exp2(track.sweepSemitones / 12.0));
    t.seconds = n.beats * beatSeconds;
    t.gain *= n.velocity;
    return t;
}

/// How many samples a one-pole filter with this coefficient takes to forget its start: after
/// them what it held at the start weighs less than e^-60, far below a float's precision.
std::size_t settlingSamples(float coefficient) {
    const double perSample = -std::log1p(-static_cast<double>(coefficient));
    return perSample > 0 ? static_cast<std::size_t>(std::ceil(60.0 / perSample)) : 0;
}

/// The low-pass then the high-pass of one track, with their state carried from block to block.
struct TrackFilter {
    bool low = false, high = false;
    float a = 0, b = 0;
    float y = 0, l = 0;

    TrackFilter(const Track& track, int rate) {
        auto coefficient = [&](float hz) {
            return hz > 0 ? 1.0f - std::exp(static_cast<float>(-kTwoPi * hz / rate)) : 0;
        };
        low = track.lowPassHz > 0;
        high = track.highPassHz > 0;
        a = coefficient(track.lowPassHz);
        b = coefficient(track.highPassHz);
    }
    bool any() const { return low || high; }
    /// Samples of the line before a point that fix the state there (see settlingSamples).
    std::size_t settling() const {
        std::size_t n = 0;
        if (low) n = std::max(n, settlingSamples(a));
        if (high) n = std::max(n, settlingSamples(b));
        return n;
    }
    float operator()(float x) {
        if (low) x = y += a * (x - y);
        if (high) {
            l += b * (x - l);
            x -= l;
        }
        return x;
    }
};

/// One track's line of a loop, made block by block from a position on: each note is a voice
/// per stretch of the loop it covers (a tail past the end wraps to the start), moved on to
/// where the stretch begins. Within a sample the notes add up in their order, as when the
/// whole line is made at once.
class TrackLine {
  public:
    /// `noises`: each note's noise generator as it stands when the note starts.
    TrackLine(const Track& track, float beatSeconds, int rate, std::size_t size,
              const std::vector<Noise>& noises) {
        const double r = rate;
        for (std::size_t k = 0; k < track.notes.size(); ++k) {
            const Note& n = track.notes[k];
            const Tone t = noteTone(track, n, beatSeconds);
            const long start = std::lround(static_cast<float>(n.beat * beatSeconds) * r);
            const long loop = static_cast<long>(size);
            std::size_t at = static_cast<std::size_t>(((start % loop) + loop) % loop);
            const ToneVoice probe(t, r, noises[k]);
            for (std::size_t first = 0; first < probe.count();) {
                const std::size_t length = std::min(probe.count() - first, size - at);
                ToneVoice voice = probe;
                voice.skip(first);
                stretches_.push_back(Stretch{at, at + length, voice, voice});
                first += length;
                at = 0;
            }
        }
    }

    /// Goes to `from` in the loop: the next make() starts there.
    void seek(std::size_t from) {
        position_ = from;
        for (Stretch& s : stretches_) {
            s.voice = s.start;
            if (from > s.begin && from < s.end) s.voice.skip(from - s.begin);
        }
    }

    /// Writes the line's next `out.size()` samples (not past the end of the loop).
    void make(std::span<float> out) {
        std::fill(out.begin(), out.end(), 0.0f);
        const std::size_t begin = position_, end = position_ + out.size();
        for (Stretch& s : stretches_) {
            const std::size_t from = std::max(begin, s.begin), to = std::min(end, s.end);
            for (std::size_t p = from; p < to; ++p) out[p - begin] += s.voice.next();
        }
        position_ = end;
    }

  private:
    struct Stretch {
        std::size_t begin, end;  // positions in the loop
        ToneVoice start;         // as it stands at `begin`
        ToneVoice voice;
    };
    std::vector<Stretch> stretches_;
    std::size_t position_ = 0;
};

/// A sequence made ready to play from any point: its length and each note's noise generator
/// as it stands when the note starts (one generator draws the noise of every note of every
/// track, in order).
struct PreparedLoop {
    Sequence sequence;
    std::size_t size = 0;
    float beatSeconds = 0;
    std::vector<std::vector<Noise>> noises;

    PreparedLoop(const Sequence& s, std::uint32_t seed)
        : sequence(s), size(samplesIn(s.sampleRate, s.seconds())), beatSeconds(60.0f / s.bpm) {
        Noise noise(seed);
        for (const Track& track : sequence.tracks) {
            std::vector<Noise>& starts = noises.emplace_back();
            for (const Note& n : track.notes) {
                starts.push_back(noise);
                if (track.instrument.wave != Waveform::Noise) continue;
                const std::size_t count =
                    ToneVoice(noteTone(track, n, beatSeconds), sequence.sampleRate, noise).count();
                for (std::size_t k = 0; k < count; ++k) noise.next();
            }
        }
    }
};

/// Plays a prepared loop out block by block from any frame on, round and round: interleaved
/// stereo floats before normalising. After the last frame it starts over exactly as from the
/// first, so every lap is the same. Allocates only when made.
class LoopPlayer {
  public:
    LoopPlayer(const PreparedLoop& loop, std::size_t from)
        : line_(kBlock), mixed_(kBlock * 2), size_(loop.size) {
        if (size_ == 0) return;  // an empty loop plays nothing
        const int rate = loop.sequence.sampleRate;
        for (std::size_t t = 0; t < loop.sequence.tracks.size(); ++t) {
            const Track& track = loop.sequence.tracks[t];
            // Constant-power pan.
            const double angle =
                (std::clamp(track.pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
            Part& part = parts_.emplace_back(
                Part{TrackLine(track, loop.beatSeconds, rate, size_, loop.noises[t]),
                     TrackFilter(track, rate), TrackFilter(track, rate),
                     static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))});
            startAt(part, from);
        }
        position_ = from;
    }

    /// Frames left before the seam.
    std::size_t untilSeam() const { return size_ - position_; }

    /// The next `frames` frames (at most kBlock and untilSeam()); valid until the next call.
    std::span<const float> next(std::size_t frames) {
        std::span<float> block(line_.data(), frames);
        std::span<float> out(mixed_.data(), frames * 2);
        std::fill(out.begin(), out.end(), 0.0f);
        for (Part& part : parts_) {
            part.line.make(block);
            if (part.filter.any()) {
                for (float& x : block) x = part.filter(x);
            }
            for (std::size_t i = 0; i < frames; ++i) {
                out[i * 2] += part.gl * block[i];
                out[i * 2 + 1] += part.gr * block[i];
            }
        }
        position_ += frames;
        if (position_ == size_) {
            position_ = 0;
            for (Part& part : parts_) {
                part.line.seek(0);
                part.filter = part.seam;
            }
        }
        return out;
    }

  private:
    struct Part {
        TrackLine line;
        TrackFilter filter;
        TrackFilter seam;  // the filters' state at the start of every lap
        float gl, gr;
    };

    /// Feeds the line's samples from where it stands to `to` through the filter.
    void runFilter(Part& part, std::size_t from, std::size_t to) {
        for (std::size_t p = from; p < to; p += kBlock) {
            std::span<float> block(line_.data(), std::min(kBlock, to - p));
            part.line.make(block);
            for (float x : block) part.filter(x);
        }
    }

    /// Sets the part's line and filters at `from`. The filters' state at the seam is what the
    /// end of the loop leaves in them: they run over the end first (the whole loop when it is
    /// shorter than they take to settle). Anywhere else they run over what precedes the point
    /// for as long as they take to settle, from the seam's state when that reaches back to it.
    void startAt(Part& part, std::size_t from) {
        if (!part.filter.any()) {
            part.line.seek(from);
            return;
        }
        const std::size_t settling = part.filter.settling();
        const std::size_t warmFrom = size_ - std::min(size_, settling);
        part.line.seek(warmFrom);
        runFilter(part, warmFrom, size_);
        part.seam = part.filter;
        if (from <= settling) {
            part.line.seek(0);
            runFilter(part, 0, from);
        } else {
            part.filter.y = part.filter.l = 0;
            part.line.seek(from - settling);
            runFilter(part, from - settling, from);
        }
    }

    std::vector<Part> parts_;
    std::vector<float> line_, mixed_;
    std::size_t size_;
    std::size_t position_ = 0;
};

/// A composed loop streamed as 16-bit stereo, scaled to its peak level.
class LoopStream final : public ClipStream {
  public:
    LoopStream(const Sequence& sequence, std::uint32_t seed, float peakLevel)
        : loop_(sequence, seed) {
        // The peak takes a whole lap; only CPU, no buffer as long as the loop.
        float p = 0;
        if (loop_.size > 0) {
            LoopPlayer player(loop_, 0);
            do {
                for (float x : player.next(std::min(kBlock, player.untilSeam())))
                    p = std::max(p, std::abs(x));
            } while (player.untilSeam() != loop_.size);
        }
        scale_ = p > 1e-9f ? peakLevel / p : 1.0f;
    }

    std::size_t frames() const { return loop_.size; }

    std::unique_ptr<ClipStreamReader> open(std::size_t frame) const override {
        return std::make_unique<Reader>(loop_, frame % std::max<std::size_t>(loop_.size, 1),
                                        scale_);
    }

  private:
    class Reader final : public ClipStreamReader {
      public:
        Reader(const PreparedLoop& loop, std::size_t from, float scale)
            : player_(loop, from), scale_(scale) {}
        void read(std::span<std::int16_t> out) override {
            if (player_.untilSeam() == 0) {  // an empty loop
                std::fill(out.begin(), out.end(), std::int16_t{0});
                return;
            }
            for (std::size_t done = 0; done < out.size();) {
                const std::size_t frames =
                    std::min({kBlock, (out.size() - done) / 2, player_.untilSeam()});
                for (float x : player_.next(frames)) out[done++] = toPcm16(x * scale_);
            }
        }

      private:
        LoopPlayer player_;
        float scale_;
    };

    PreparedLoop loop_;
    float scale_ = 1.0f;
};

}  // namespace

AudioClip streamLoop(std::string name, const Sequence& sequence, std::uint32_t seed,
                     float peakLevel) {
    auto stream = std::make_shared<const LoopStream>(sequence, seed, peakLevel);
    const std::size_t frames = stream->frames();
    return AudioClip::fromStream(std::move(name), std::move(stream), frames, 2,
                                 sequence.sampleRate);
}

AudioClip renderLoop(std::string name, const Sequence& sequence, std::uint32_t seed,
                     float peakLevel) {
    // The streamed loop played out once into the clip's 16-bit samples. The loop never exists
    // as floats, so making it takes little more than the clip itself.
    const AudioClip streamed = streamLoop(name, sequence, seed, peakLevel);
    std::vector<std::int16_t> pcm(streamed.frameCount() * 2);
    if (!pcm.empty()) streamed.stream()->open(0)->read(pcm);
    return AudioClip::fromPcm16(std::move(name), std::move(pcm), 2, sequence.sampleRate);
}

}  // namespace engine::synth
