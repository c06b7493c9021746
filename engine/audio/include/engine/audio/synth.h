#pragma once
/// A small synthesis toolkit for sounds made by code: oscillators, ADSR envelopes, pitch
/// sweeps, filters, mixing and a note sequencer for seamless music loops. Everything is
/// deterministic: the same inputs and seed give the same samples. Mono signals are plain
/// float buffers at a sample rate; toClip turns them into AudioClips.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

/// Small seeded generator for noise (xorshift); cheap and repeatable.
class Noise {
  public:
    explicit Noise(std::uint32_t seed = 1) : state_(seed ? seed : 0x9e3779b9u) {}
    /// Uniform in [-1, 1).
    float next();
    /// Uniform in [0, 1).
    float unit() { return (next() + 1.0f) * 0.5f; }

  private:
    std::uint32_t state_;
};

/// Attack, decay, sustain level, release; times in seconds.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.1f;
    /// Gain at `t` seconds into a note held for `held` seconds (release begins at `held`).
    float at(float t, float held) const;
};

/// One note of one oscillator.
struct Tone {
    Waveform wave = Waveform::Sine;
    float startHz = 440;
    /// Sweep target (exponential glide from startHz); 0 keeps startHz.
    float endHz = 0;
    /// Seconds the glide takes; 0 spreads it over the whole note including release.
    float sweepSeconds = 0;
    /// Seconds the note is held; the envelope's release follows.
    float seconds = 0.2f;
    float gain = 0.5f;
    /// Pulse width of Square (0..1).
    float duty = 0.5f;
    Adsr envelope;
    float vibratoHz = 0;
    float vibratoSemitones = 0;
    float totalSeconds() const { return seconds + envelope.release; }
};

/// Mono samples at a rate.
struct Signal {
    int sampleRate = 44100;
    std::vector<float> samples;

    Signal() = default;
    Signal(int rate, float seconds);
    float seconds() const { return static_cast<float>(samples.size()) / sampleRate; }
};

double midiToHz(double note);

/// Adds `tone` into `dst` starting at `atSeconds`; samples past the end are dropped unless
/// `wrap` is set, in which case they continue from the start (seamless loops).
void addTone(Signal& dst, const Tone& tone, float atSeconds, Noise& noise, bool wrap = false);
/// A signal holding just the tone (length: held plus release).
Signal render(const Tone& tone, int sampleRate, std::uint32_t seed = 1);

/// One-pole low-pass and high-pass filters, in place.
void lowPass(Signal& s, float cutoffHz);
void highPass(Signal& s, float cutoffHz);
/// Low-pass whose cutoff glides exponentially from `fromHz` to `toHz` over the signal.
void lowPassSweep(Signal& s, float fromHz, float toHz);
/// Adds `src` times `gain` into `dst` at `atSeconds`, growing `dst` if needed.
void mix(Signal& dst, const Signal& src, float atSeconds = 0, float gain = 1);
/// Scales so the largest magnitude is `peak` (silence stays silent).
void normalize(Signal& s, float peak = 0.9f);
/// Linear fades at the ends.
void fade(Signal& s, float inSeconds, float outSeconds);
float peak(const Signal& s);
float rms(const Signal& s);

AudioClip toClip(std::string name, const Signal& mono);
/// A mono clip kept as 16-bit samples: half the memory, heard the same.
AudioClip toClip16(std::string name, const Signal& mono);
/// A stereo clip; the shorter side is padded with silence.
AudioClip toClip(std::string name, const Signal& left, const Signal& right);

/// A note in a sequence: position and length in beats, pitch as a MIDI note number.
struct Note {
    float beat = 0;
    float beats = 1;
    float midi = 60;
    float velocity = 1;
};

/// A line of notes played by one instrument. `instrument`'s frequencies are replaced by the
/// note's pitch; `sweepSemitones` starts each note that far above it and glides down (drums).
struct Track {
    Tone instrument;
    float sweepSemitones = 0;
    /// Stereo position, -1 left to 1 right.
    float pan = 0;
    /// Filters on the whole track; 0 leaves it off.
    float lowPassHz = 0;
    float highPassHz = 0;
    std::vector<Note> notes;
};

struct Sequence {
    float bpm = 100;
    /// Loop length in beats; note tails past the end wrap to the start.
    float beats = 32;
    int sampleRate = 44100;
    std::vector<Track> tracks;
    float seconds() const { return beats * 60.0f / bpm; }
};

/// The sequence as a streamed stereo loop of exactly seconds(), peak-normalised to
/// `peakLevel`: its 16-bit samples are made as it plays, from any frame on, and only the notes
/// are kept. Making it plays the loop out once to find the peak (CPU, no buffer).
AudioClip streamLoop(std::string name, const Sequence& sequence, std::uint32_t seed = 1,
                     float peakLevel = 0.8f);
/// The same loop with its 16-bit samples kept: equal to streamLoop's, frame for frame. Made
/// block by block: no float copy of the loop is ever held.
AudioClip renderLoop(std::string name, const Sequence& sequence, std::uint32_t seed = 1,
                     float peakLevel = 0.8f);

}  // namespace engine::synth
