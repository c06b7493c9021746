/*
 * Composes the menu and game music in code, as lists of notes on synthesized instruments. Each
 * function sets the tempo, length and sample rate of a sequence, creates its tracks, fills them
 * bar by bar from a four-chord cycle and adds a lead tune written out by hand. The finished
 * sequence goes to streamLoop, whose clip is returned. Note starts and lengths are in beats, while
 * envelope times are in seconds, so a change of tempo moves the notes but leaves the envelopes as
 * they are.
 */
#include "game/music/composed_music.h"

#include <array>
#include <initializer_list>

#include "engine/audio/synth.h"

namespace game {

using engine::AudioClip;
using namespace engine::synth;

namespace {

constexpr int kMusicRate = 44100;

// Adds one note per (beat, beats, midi) to a track.
void line(Track& t, std::initializer_list<std::array<float, 3>> list, float velocity = 1) {
    for (const auto& [beat, beats, midi] : list) t.notes.push_back({beat, beats, midi, velocity});
}

// Envelope values run attack, decay, sustain level, release. The percussion tracks use a sustain
// of 0, so a held hit fades out by itself.
Track instrument(Waveform wave, float gain, Adsr env, float pan = 0, float lowPassHz = 0) {
    Track t;
    t.instrument.wave = wave;
    t.instrument.gain = gain;
    t.instrument.envelope = env;
    t.pan = pan;
    t.lowPassHz = lowPassHz;
    return t;
}

struct Chord {
    // Kept apart from the tones because the bass plays it in a lower register than the chord.
    float root;  // MIDI note of the bass root
    std::array<float, 3> tones;
};

}  // namespace

AudioClip menuMusic() {
    // C - Am - F - G, twice, at 96 bpm: 32 beats = 20 s.
    const Chord chords[] = {
        {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}};
    Sequence seq;
    seq.bpm = 96;
    // Must match the bar loop below: 8 bars of 4 beats. Change both together, along with the lead,
    // which is placed by absolute beat.
    seq.beats = 32;
    seq.sampleRate = kMusicRate;

    Track pad = instrument(Waveform::Triangle, 0.16f, {0.4f, 0.5f, 0.7f, 0.6f}, -0.3f, 1800);
    Track bass = instrument(Waveform::Sine, 0.45f, {0.01f, 0.3f, 0.6f, 0.2f}, 0, 0);
    Track arp = instrument(Waveform::Square, 0.07f, {0.005f, 0.12f, 0.3f, 0.15f}, 0.4f, 2500);
    arp.instrument.duty = 0.25f;
    Track lead = instrument(Waveform::Triangle, 0.3f, {0.03f, 0.2f, 0.75f, 0.3f}, 0.1f, 4000);
    lead.instrument.vibratoHz = 5;
    lead.instrument.vibratoSemitones = 0.08f;
    Track shaker = instrument(Waveform::Noise, 0.05f, {0.002f, 0.04f, 0.0f, 0.03f}, 0.2f, 0);
    shaker.highPassHz = 6000;

    for (int bar = 0; bar < 8; ++bar) {
        // Four chords over eight bars: bars 0 and 4 both get the first one.
        const Chord& c = chords[bar % 4];
        float b = bar * 4.0f;
        // Stops 0.2 beats short of the bar, so the release begins before the next chord enters.
        for (float tone : c.tones) pad.notes.push_back({b, 3.8f, tone, 1});
        // The root on beats 0 and 2, then the fifth above it (7 semitones) on beat 3 to lead into
        // the next bar.
        line(bass, {{{b, 1.5f, c.root}}, {{b + 2, 1.0f, c.root}}, {{b + 3, 0.8f, c.root + 7}}});
        const float pattern[] = {c.tones[0], c.tones[1], c.tones[2],      c.tones[1] + 12,
                                 c.tones[2], c.tones[1], c.tones[0] + 12, c.tones[1]};
        // Eight half-beat steps, an octave above the pattern: the C chord gives 72, 76, 79, 88,
        // 79, 76, 84, 76. Each note lasts 0.4 beats, leaving a short gap before the next.
        for (int i = 0; i < 8; ++i) arp.notes.push_back({b + i * 0.5f, 0.4f, pattern[i] + 12, 1});
        for (int i = 0; i < 4; ++i)
            shaker.notes.push_back({b + i + 0.5f, 0.1f, 60, i % 2 ? 1.0f : 0.6f});
    }
    // A simple tune in C major pentatonic; the second half answers the first.
    line(lead, {{{0, 1.5f, 76}},     {{1.5f, 0.5f, 74}}, {{2, 2, 72}},  {{4, 1.5f, 72}},
                {{5.5f, 0.5f, 74}},  {{6, 2, 76}},       {{8, 1, 77}},  {{9, 1, 76}},
                {{10, 1, 74}},       {{11, 1, 72}},      {{12, 3, 74}}, {{16, 1.5f, 79}},
                {{17.5f, 0.5f, 76}}, {{18, 2, 72}},      {{20, 1, 69}}, {{21, 1, 72}},
                {{22, 2, 76}},       {{24, 1, 77}},      {{25, 1, 76}}, {{26, 1, 74}},
                {{27, 1, 71}},       {{28, 3.5f, 72}}});
    // The tracks are copied here, so every note has to be added before this line. The last lead
    // note ends at beat 31.5, just inside the loop.
    seq.tracks = {pad, bass, arp, lead, shaker};
    return streamLoop("menuMusic", seq, 21, 0.7f);
}

AudioClip gameMusic() {
    // Am - F - C - G at 140 bpm, 16 bars: 64 beats, about 27.4 s.
    const Chord chords[] = {
        {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
    Sequence seq;
    seq.bpm = 140;
    // 16 bars of 4 beats; the bar loop and the lead's offsets rely on this length.
    seq.beats = 64;
    seq.sampleRate = kMusicRate;

    Track kick = instrument(Waveform::Sine, 0.8f, {0.001f, 0.12f, 0.0f, 0.05f});
    kick.sweepSemitones = 24;
    kick.instrument.sweepSeconds = 0.06f;
    Track snare = instrument(Waveform::Noise, 0.35f, {0.001f, 0.12f, 0.0f, 0.05f}, 0.1f, 6000);
    snare.highPassHz = 400;
    Track hat = instrument(Waveform::Noise, 0.12f, {0.001f, 0.03f, 0.0f, 0.02f}, -0.25f, 0);
    hat.highPassHz = 7000;
    Track bass = instrument(Waveform::Saw, 0.3f, {0.003f, 0.1f, 0.6f, 0.05f}, 0, 900);
    Track pad = instrument(Waveform::Saw, 0.07f, {0.2f, 0.4f, 0.7f, 0.4f}, 0.3f, 1500);
    Track lead = instrument(Waveform::Square, 0.14f, {0.005f, 0.08f, 0.7f, 0.1f}, -0.1f, 3500);
    lead.instrument.duty = 0.3f;

    for (int bar = 0; bar < 16; ++bar) {
        const Chord& c = chords[bar % 4];
        float b = bar * 4.0f;
        // A kick on every beat; each fourth bar gets a softer extra one at beat 3.5, leading into
        // the next round of chords.
        for (int i = 0; i < 4; ++i) kick.notes.push_back({b + i, 0.1f, 36, 1});
        if (bar % 4 == 3) kick.notes.push_back({b + 3.5f, 0.1f, 36, 0.7f});
        // Beats are counted from 0, so these are the second and fourth beats of the bar.
        line(snare, {{{b + 1, 0.1f, 60}}, {{b + 3, 0.1f, 60}}});
        for (int i = 0; i < 8; ++i)
            hat.notes.push_back({b + i * 0.5f, 0.05f, 60, i % 2 ? 1.0f : 0.5f});
        // Driving eighth-note bass with an octave jump on the off-beats.
        for (int i = 0; i < 8; ++i) {
            // Steps 3 and 7, at beats 1.5 and 3.5, jump up: a root of 45 becomes 57 there.
            bass.notes.push_back({b + i * 0.5f, 0.4f, c.root + (i % 4 == 3 ? 12.0f : 0.0f), 1});
        }
        for (float tone : c.tones) pad.notes.push_back({b, 3.9f, tone, 1});
    }
    // The lead rests for the first four bars, then plays a riff twice with a changed ending.
    for (int half = 0; half < 2; ++half) {
        // The riff is 16 beats long and starts at beats 16 and 40, so the lead is silent in beats
        // 32 to 40 and 56 to 64. The second pass begins in bar 10, on the third chord of the cycle
        // rather than the first.
        float o = 16.0f + half * 24.0f;
        line(lead, {{{o + 0, 0.5f, 69}},     {{o + 0.5f, 0.5f, 72}},
                    {{o + 1, 0.5f, 76}},     {{o + 1.5f, 1, 74}},
                    {{o + 2.5f, 0.5f, 72}},  {{o + 3, 1, 69}},
                    {{o + 4, 0.5f, 69}},     {{o + 4.5f, 0.5f, 72}},
                    {{o + 5, 0.5f, 77}},     {{o + 5.5f, 1, 76}},
                    {{o + 6.5f, 0.5f, 74}},  {{o + 7, 1, 72}},
                    {{o + 8, 0.5f, 72}},     {{o + 8.5f, 0.5f, 76}},
                    {{o + 9, 0.5f, 79}},     {{o + 9.5f, 1, 76}},
                    {{o + 10.5f, 0.5f, 74}}, {{o + 11, 1, 72}},
                    {{o + 12, 0.5f, 71}},    {{o + 12.5f, 0.5f, 74}},
                    {{o + 13, 0.5f, 79}},    {{o + 13.5f, 2.5f, half == 0 ? 74.0f : 76.0f}}});
    }
    seq.tracks = {kick, snare, hat, bass, pad, lead};
    return streamLoop("gameMusic", seq, 42, 0.75f);
}

}  // namespace game
