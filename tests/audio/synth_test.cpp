/*
 * Checks tone rendering, filters, mixing and looped sequences by measuring the output (rms, peak,
 * upward zero crossings) against figures worked out beforehand. The tests on single tones use an
 * envelope with no attack, decay or release, so the measured level is that of the waveform alone.
 * The loop tests build a Sequence through oneTrack or everyFeature, turn it into a clip and read
 * the samples back. References are chained: plainLoop builds the expected mix in floats for
 * renderLoop, and renderLoop's clip is then the reference for streamLoop. Both sides of such a
 * comparison need the same sequence, seed and peak level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/audio/synth.h"
#include "test_support.h"

using namespace engine::synth;

namespace {

TEST(Synth, AdsrFollowsItsSegments) {
    // Attack 0.1 s, decay 0.2 s, sustain level 0.5, release 0.4 s.
    Adsr env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t, held, gain;
    };
    // The second column is how long the note is held. At t = 0.2 the decay, which runs from 0.1 to
    // 0.3, is half done: 1 - 0.5 * 0.5 = 0.75. At t = 1.2 the release is half done: 0.5 * (1 - 0.2
    // / 0.4) = 0.25. In the last row the note is let go at gain 0.5, so the release must fall from
    // there and not from the sustain level.
    const Case cases[] = {
        {-0.1f, 1, 0},         {0, 1, 0},       {0.05f, 1, 0.5f}, {0.1f, 1, 1},
        {0.2f, 1, 0.75f},      {0.3f, 1, 0.5f}, {0.9f, 1, 0.5f},  {1.0f, 1, 0.5f},
        {1.2f, 1, 0.25f},      {1.4f, 1, 0},    {2.0f, 1, 0},     {0.05f, 0.05f, 0.5f},
        {0.25f, 0.05f, 0.25f},  // released mid-attack
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(env.at(c.t, c.held), c.gain, 1e-5) << "t=" << c.t << " held=" << c.held;
    }
    // Segments of zero length must not divide by zero. The gain is full at once, and at t equal to
    // the held time the note already counts as released, hence exactly 0.
    Adsr instant{0, 0, 1, 0};
    EXPECT_EQ(instant.at(0, 1), 1.0f);
    EXPECT_EQ(instant.at(1, 1), 0.0f);
}

TEST(Synth, OscillatorsHaveTheirPitchAndLevel) {
    struct Case {
        Waveform wave;
        double rms;
    };
    // Rms of a full-scale wave: 1/√2 for the sine, 1 for the square, 1/√3 for the saw and the
    // triangle.
    const Case cases[] = {{Waveform::Sine, 0.7071},
                          {Waveform::Square, 1.0},
                          {Waveform::Saw, 0.5774},
                          {Waveform::Triangle, 0.5774}};
    for (const Case& c : cases) {
        Tone t;
        t.wave = c.wave;
        // At 44100 samples per second this makes a cycle exactly 100 samples long. The tolerance
        // of 2 below covers a cycle at either end whose crossing is not counted.
        t.startHz = 441;
        t.seconds = 1;
        t.gain = 0.5f;
        t.envelope = {0, 0, 1, 0};
        Signal s = render(t, 44100);
        ASSERT_EQ(s.samples.size(), 44100u);
        EXPECT_NEAR(audio_test::crossingsPerSecond(s.samples, 44100), 441, 2) << int(c.wave);
        EXPECT_NEAR(rms(s), 0.5 * c.rms, 0.02) << int(c.wave);
        // Leaves a tenth of headroom above the gain, so a waveform may overshoot a little at its
        // edges.
        EXPECT_LE(peak(s), 0.5f * 1.1f);
    }
}

TEST(Synth, NoiseIsRepeatablePerSeedAndCentred) {
    Tone t;
    t.wave = Waveform::Noise;
    t.seconds = 0.5f;
    t.gain = 1;
    t.envelope = {0, 0, 1, 0};
    // Two renders share a seed and the third differs, so equality shows repeatability and
    // inequality shows that the seed is really used.
    Signal a = render(t, 22050, 7), b = render(t, 22050, 7), c = render(t, 22050, 8);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    double mean = 0;
    for (float x : a.samples) mean += x;
    EXPECT_NEAR(mean / a.samples.size(), 0.0, 0.02);
    // Values spread evenly over -1 to 1 have an rms of 1/√3, about 0.577.
    EXPECT_NEAR(rms(a), 1 / std::sqrt(3.0), 0.02);
    EXPECT_LE(peak(a), 1.0f);
}

TEST(Synth, SweepGlidesBetweenPitches) {
    Tone t;
    t.startHz = 1000;
    t.endHz = 250;
    t.seconds = 1;
    t.envelope = {0, 0, 1, 0};
    Signal s = render(t, 44100);
    std::span<const float> all(s.samples);
    // The window is 2205 samples, or 0.05 s, so one crossing counts for 20 Hz. The tolerances of
    // 60 and 30 are therefore about three crossings and one and a half. The expected pitches lie
    // slightly inside 1000 and 250 because the glide moves on during the window.
    double early = audio_test::crossingsPerSecond(all.subspan(0, 2205), 44100);
    double late = audio_test::crossingsPerSecond(all.subspan(s.samples.size() - 2205), 44100);
    EXPECT_NEAR(early, 970, 60);
    EXPECT_NEAR(late, 257, 30);
    // A glide shorter than the note holds its end pitch afterwards.
    t.sweepSeconds = 0.1f;
    // The measurement skips the first 0.5 s, well after the glide's 0.1 s. Over the remaining
    // 22050 samples a crossing counts for 2 Hz, which allows the tighter tolerance.
    Signal held = render(t, 44100);
    EXPECT_NEAR(
        audio_test::crossingsPerSecond(std::span<const float>(held.samples).subspan(22050), 44100),
        250, 4);
}

TEST(Synth, FiltersPassTheirBandAndCutTheOther) {
    struct Case {
        bool low;
        float toneHz, cutoff;
        double minKept, maxKept;
    };
    // Each filter gets one tone far inside its band and one far outside it. The upper limit of
    // 1.01 also catches a filter that amplifies what it should pass.
    const Case cases[] = {
        {true, 100, 2000, 0.95, 1.01},
        {true, 8000, 400, 0.0, 0.1},
        {false, 8000, 200, 0.95, 1.01},
        {false, 50, 2000, 0.0, 0.1},
    };
    for (const Case& c : cases) {
        Tone t;
        t.startHz = c.toneHz;
        t.seconds = 0.5f;
        t.envelope = {0, 0, 1, 0};
        Signal s = render(t, 44100);
        // The filters change the signal in place, so the level has to be taken first. Dividing by
        // it later makes the tone's own gain irrelevant.
        float before = rms(s);
        if (c.low) {
            lowPass(s, c.cutoff);
        } else {
            highPass(s, c.cutoff);
        }
        double kept = rms(s) / before;
        EXPECT_GE(kept, c.minKept) << c.toneHz << " through " << c.cutoff;
        EXPECT_LE(kept, c.maxKept) << c.toneHz << " through " << c.cutoff;
    }
}

TEST(Synth, LowPassSweepDarkensOverTime) {
    Tone t;
    t.wave = Waveform::Noise;
    t.seconds = 1;
    t.gain = 1;
    t.envelope = {0, 0, 1, 0};
    Signal s = render(t, 22050);
    // The cutoff falls from 8000 to 100 Hz over the signal. Noise has energy across the spectrum,
    // so the falling cutoff shows up as falling level: the first 4000 samples (about 0.18 s) must
    // be over four times as loud as the last 4000.
    lowPassSweep(s, 8000, 100);
    Signal head(22050, 0), tail(22050, 0);
    head.samples.assign(s.samples.begin(), s.samples.begin() + 4000);
    tail.samples.assign(s.samples.end() - 4000, s.samples.end());
    EXPECT_GT(rms(head), 4 * rms(tail));
}

TEST(Synth, MixGrowsTheTargetAndNormalizeAndFadeShape) {
    Signal a(1000, 0.5f);
    Signal b(1000, 0.5f);
    for (float& x : b.samples) x = 0.25f;
    // At 1000 samples per second the offset of 0.75 s is sample 750. Adding b's 500 samples there
    // needs 1250, so a grows and samples 500 to 749 stay silent. The gain of 2 turns 0.25 into
    // 0.5.
    mix(a, b, 0.75f, 2);
    ASSERT_EQ(a.samples.size(), 1250u);
    EXPECT_EQ(a.samples[749], 0.0f);
    EXPECT_EQ(a.samples[750], 0.5f);
    normalize(a, 0.9f);
    EXPECT_FLOAT_EQ(peak(a), 0.9f);
    fade(a, 0, 0.1f);
    EXPECT_EQ(a.samples.back(), 0.0f);
    // The fade-out covers the last 100 samples and reaches zero on the last one, index 1249. Index
    // 1200 is 49 samples before that, so its gain is 49/100.
    EXPECT_NEAR(a.samples[1200], 0.9f * 49 / 100, 1e-5);
    Signal quiet(1000, 0.1f);
    // A silent signal has a peak of 0, which cannot be scaled up to a level; it must stay silent
    // rather than turn into NaN.
    normalize(quiet);
    EXPECT_EQ(peak(quiet), 0.0f);
}

TEST(Synth, ClipsCarryTheSignal) {
    Signal left(22050, 0.5f), right(22050, 0.25f);
    left.samples[0] = 0.5f;
    right.samples[0] = -0.5f;
    engine::AudioClip mono = toClip("m", left);
    EXPECT_EQ(mono.channels(), 1);
    EXPECT_FLOAT_EQ(mono.length(), 0.5f);
    engine::AudioClip stereo = toClip("s", left, right);
    EXPECT_EQ(stereo.channels(), 2);
    // Frames count a left and right pair once: 11025 here, although the interleaved clip holds
    // twice as many samples.
    EXPECT_EQ(stereo.frameCount(), left.samples.size());
    EXPECT_EQ(stereo.samples()[0], 0.5f);
    EXPECT_EQ(stereo.samples()[1], -0.5f);
    EXPECT_EQ(stereo.samples().back(), 0.0f);
}

TEST(Synth, MidiNotesMapToEqualTemperament) {
    // Note 69 is 440 Hz and twelve notes double the pitch. Note 60 is nine below, 440 * 2^(-9/12)
    // = 261.6256, and note 81 is an octave above.
    EXPECT_DOUBLE_EQ(midiToHz(69), 440.0);
    EXPECT_NEAR(midiToHz(60), 261.6256, 1e-3);
    EXPECT_NEAR(midiToHz(81), 880.0, 1e-9);
}

// Builds a loop of 8 beats at 120 per minute, so a beat is 0.5 s and the loop is 4 s, or 88200
// frames. The tests below rely on these numbers for their frame positions.
Sequence oneTrack(float pan, std::vector<Note> notes) {
    Sequence seq;
    seq.bpm = 120;
    seq.beats = 8;
    seq.sampleRate = 22050;
    Track tr;
    tr.instrument.envelope = {0.01f, 0.05f, 0.8f, 0.2f};
    tr.pan = pan;
    tr.notes = std::move(notes);
    seq.tracks.push_back(tr);
    return seq;
}

TEST(Synth, LoopHasExactLengthAndPeak) {
    engine::AudioClip clip = renderLoop("loop", oneTrack(0, {{0, 1, 60}, {4, 2, 67}}), 1, 0.8f);
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.frameCount(), 22050u * 4);
    EXPECT_FLOAT_EQ(clip.length(), 4.0f);
    float p = 0;
    for (float s : clip.decoded()) p = std::max(p, std::fabs(s));
    // The clip holds 16-bit samples, so the peak may miss its level by half a step.
    EXPECT_NEAR(p, 0.8f, 0.5 / 32768);
}

TEST(Synth, LoopTailsWrapToTheStart) {
    // A note in the last beat whose release runs past the end is heard at the loop's start.
    engine::AudioClip clip = renderLoop("wrap", oneTrack(0, {{7.5f, 0.5f, 72}}));
    const std::vector<float> s = clip.decoded();
    // The note starts at 3.75 s and is released at 4 s, the loop's end, so its 0.2 s release lands
    // on the first 4410 frames. The 2000 frames read here lie within that tail. Frames 40000 to
    // 42000, near 1.8 s, are far from it and must be exactly zero. Index i * 2 picks the left
    // channel.
    double start = 0;
    for (std::size_t i = 0; i < 2000; ++i) start += std::fabs(s[i * 2]);
    EXPECT_GT(start / 2000, 0.01);
    double middle = 0;
    for (std::size_t i = 40000; i < 42000; ++i) middle += std::fabs(s[i * 2]);
    EXPECT_EQ(middle, 0.0);
}

TEST(Synth, PanPlacesTracks) {
    struct Case {
        float pan;
        bool leftHeard, rightHeard;
    };
    const Case cases[] = {{-1, true, false}, {1, false, true}, {0, true, true}};
    for (const Case& c : cases) {
        engine::AudioClip clip = renderLoop("pan", oneTrack(c.pan, {{0, 4, 60}}));
        const std::vector<float> st = clip.decoded();
        // Compares against a threshold instead of zero, so a tiny remainder from the pan
        // arithmetic or rounding does not count as heard.
        EXPECT_EQ(audio_test::channelRms(st, 0) > 0.01, c.leftHeard) << c.pan;
        EXPECT_EQ(audio_test::channelRms(st, 1) > 0.01, c.rightHeard) << c.pan;
    }
}

TEST(Synth, RenderingIsDeterministic) {
    Sequence seq = oneTrack(0.3f, {{0, 1, 60}, {2, 1, 64}});
    // Noise and a filter bring in the two things that carry state from sample to sample, the
    // generator and the filter memory. Neither may leak from the first render into the second.
    seq.tracks[0].instrument.wave = Waveform::Noise;
    seq.tracks[0].lowPassHz = 3000;
    auto a = renderLoop("a", seq, 5), b = renderLoop("b", seq, 5);
    EXPECT_TRUE(std::ranges::equal(a.pcm16(), b.pcm16()));
}

}  // namespace

namespace {

// The loop made the plain way, in floats: each track's whole line, its filters run over two
// copies end to end (so their state at the seam is what the end of the loop leaves), panned,
// mixed, then scaled to the peak.
std::vector<float> plainLoop(const Sequence& seq, std::uint32_t seed, float peakLevel) {
    const float beat = 60.0f / seq.bpm;
    const std::size_t n = Signal(seq.sampleRate, seq.seconds()).samples.size();
    std::vector<float> mixed(n * 2, 0.0f);
    // One generator serves all tracks. The order of tracks and notes thus decides which random
    // values a note gets, and seeding again for each track would give a different mix.
    Noise noise(seed);
    for (const Track& track : seq.tracks) {
        Signal line(seq.sampleRate, seq.seconds());
        for (const Note& note : track.notes) {
            // A copy, because pitch, length and gain are set per note and must not build up in the
            // track's instrument.
            Tone t = track.instrument;
            double hz = midiToHz(note.midi);
            t.endHz = static_cast<float>(hz);
            // The sweep starts this many semitones from the note and ends on it. For 24 semitones
            // and note 36 that is 65.4 Hz * 2^2 = 261.6 Hz gliding to 65.4 Hz.
            t.startHz = static_cast<float>(hz * std::exp2(track.sweepSemitones / 12.0));
            t.seconds = note.beats * beat;
            t.gain *= note.velocity;
            addTone(line, t, note.beat * beat, noise, true);
        }
        if (track.lowPassHz > 0 || track.highPassHz > 0) {
            Signal twice = line;
            // The range comes from line, not from twice: inserting a vector's own elements into
            // itself is not allowed.
            twice.samples.insert(twice.samples.end(), line.samples.begin(), line.samples.end());
            lowPass(twice, track.lowPassHz);
            highPass(twice, track.highPassHz);
            // Keeps the second copy, where the filters start from the state the first copy left.
            // The first copy starts from rest and would click at the seam.
            line.samples.assign(twice.samples.begin() + static_cast<std::ptrdiff_t>(n),
                                twice.samples.end());
        }
        // Maps pan -1 to 1 onto an angle from 0 to π/2. Hard left gives gains 1 and 0, the centre
        // gives 0.7071 for both, and the squares of the two gains add up to 1, so loudness holds
        // as a track is moved.
        const double angle = (std::clamp(track.pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
        const auto gl = static_cast<float>(std::cos(angle)),
                   gr = static_cast<float>(std::sin(angle));
        for (std::size_t i = 0; i < n; ++i) {
            mixed[i * 2] += gl * line.samples[i];
            mixed[i * 2 + 1] += gr * line.samples[i];
        }
    }
    // The peak is taken over both channels together, so scaling keeps the balance between them. A
    // mix that is practically silent is left alone to avoid dividing by zero.
    float p = 0;
    for (float x : mixed) p = std::max(p, std::fabs(x));
    if (p > 1e-9f) {
        for (float& x : mixed) x *= peakLevel / p;
    }
    return mixed;
}

Track trackOf(Waveform wave, float gain, float pan, float lowPassHz, float highPassHz) {
    Track t;
    t.instrument.wave = wave;
    t.instrument.gain = gain;
    t.instrument.envelope = {0.01f, 0.1f, 0.6f, 0.3f};
    t.pan = pan;
    t.lowPassHz = lowPassHz;
    t.highPassHz = highPassHz;
    return t;
}

// Every kind of track: noise (which draws from one generator across tracks), a sweep, a
// vibrato, filters that settle within the loop and one that does not, tails that wrap, a note
// longer than the loop, notes that overlap.
Sequence everyFeature() {
    Sequence seq;
    seq.bpm = 120;
    seq.beats = 8;
    seq.sampleRate = 22050;
    Track hat = trackOf(Waveform::Noise, 0.2f, -0.4f, 0, 5000);
    // Sixteen notes half a beat apart fill the 8 beats, with velocity going between 0.5 and 1.
    for (int i = 0; i < 16; ++i) hat.notes.push_back({i * 0.5f, 0.1f, 60, i % 2 ? 1.0f : 0.5f});
    Track kick = trackOf(Waveform::Sine, 0.8f, 0, 0, 0);
    kick.sweepSemitones = 24;
    kick.instrument.sweepSeconds = 0.05f;
    for (int i = 0; i < 8; ++i) kick.notes.push_back({float(i), 0.1f, 36, 1});
    Track bass = trackOf(Waveform::Saw, 0.3f, 0.1f, 900, 0);
    // The second note starts at beat 2.5 while the first sounds until beat 3, and the third ends
    // at beat 8.75, past the loop's end at 8.
    bass.notes = {{0, 3, 40, 1}, {2.5f, 2, 43, 0.8f}, {7.25f, 1.5f, 45, 1}};
    Track drone = trackOf(Waveform::Square, 0.1f, 0.7f, 2, 0);
    drone.instrument.duty = 0.3f;
    // Held from beat 1 to beat 11, it wraps onto beats 0 to 3 and so sounds together with its own
    // beginning.
    drone.notes = {{1, 10, 57, 1}};
    Track lead = trackOf(Waveform::Triangle, 0.3f, -1, 4000, 300);
    lead.instrument.vibratoHz = 5;
    lead.instrument.vibratoSemitones = 0.1f;
    lead.notes = {{0.5f, 1, 72, 1}, {3, 2, 76, 1}, {6.5f, 2, 79, 0.7f}};
    Track shaker = trackOf(Waveform::Noise, 0.05f, 0.3f, 0, 0);
    shaker.notes = {{1.5f, 0.2f, 60, 1}, {7.9f, 0.3f, 60, 1}};
    // The hat comes before the shaker, so it draws from the noise generator first; changing the
    // order changes both.
    seq.tracks = {hat, kick, bass, drone, lead, shaker};
    return seq;
}

TEST(Synth, LoopIsTheWholeLineMixTo16Bits) {
    const Sequence seq = everyFeature();
    const engine::AudioClip clip = renderLoop("all", seq, 7, 0.75f);
    ASSERT_TRUE(clip.is16Bit());
    const std::vector<float> plain = plainLoop(seq, 7, 0.75f);
    const std::vector<float> made = clip.decoded();
    // Has to stop the test on a mismatch, since the loop below indexes both vectors by one size.
    ASSERT_EQ(made.size(), plain.size());
    double worst = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        worst = std::max(worst, static_cast<double>(std::fabs(made[i] - plain[i])));
    }
    // The 16-bit rounding of the float mix: at most half a step off.
    EXPECT_LE(worst * 32768, 0.5 + 1e-3);
    // Two silent results would also agree, so this makes sure there is something to compare.
    EXPECT_GT(audio_test::channelRms(made, 0), 0.05);
}

TEST(Synth, AStreamedLoopPlaysTheKeptLoopRoundAndRoundFromAnyFrame) {
    const Sequence seq = everyFeature();
    const engine::AudioClip kept = renderLoop("kept", seq, 7, 0.75f);
    const engine::AudioClip streamed = streamLoop("streamed", seq, 7, 0.75f);
    ASSERT_TRUE(streamed.isStreamed());
    EXPECT_FALSE(streamed.is16Bit());
    // A streamed clip keeps no samples to hand out: pcm16() is empty and samples() throws.
    // decoded() still yields one whole lap, equal to the kept clip's.
    EXPECT_TRUE(streamed.pcm16().empty());
    EXPECT_THROW((void)streamed.samples(), std::logic_error);
    ASSERT_EQ(streamed.frameCount(), kept.frameCount());
    EXPECT_EQ(streamed.channels(), 2);
    EXPECT_EQ(streamed.sampleRate(), seq.sampleRate);
    EXPECT_EQ(streamed.decoded(), kept.decoded());

    // A view into kept's own samples, valid as long as that clip lives.
    const std::span<const std::int16_t> pcm = kept.pcm16();
    const std::size_t n = kept.frameCount();
    struct Case {
        std::size_t from;   // the frame the stream is opened at
        std::size_t piece;  // frames read at a time
        int steps;          // how far off a sample may be, in 16-bit steps
    };
    // From the start every lap is the kept loop bit for bit, the seam included, whatever the
    // pieces. Opened elsewhere (a seek) the filters are warmed over what precedes the frame,
    // which is the float mix to within its precision: the rounding may differ by a step.
    const Case cases[] = {{0, 1, 0},       {0, 333, 0},    {0, 5000, 0},    {n / 3, 777, 1},
                          {n - 10, 64, 1}, {100, 1024, 1}, {n - 1, 4096, 1}};
    for (const Case& c : cases) {
        std::unique_ptr<engine::ClipStreamReader> reader = streamed.stream()->open(c.from);
        // Two and a half laps, times two channels. Wherever the reader starts, it passes the seam
        // at least twice.
        std::vector<std::int16_t> got((2 * n + n / 2) * 2);
        // Here at counts interleaved samples, so a piece of frames advances it by twice as many.
        // The last piece is cut to what is left.
        for (std::size_t at = 0; at < got.size(); at += c.piece * 2) {
            const std::size_t count = std::min(c.piece * 2, got.size() - at);
            reader->read(std::span<std::int16_t>(got).subspan(at, count));
        }
        int worst = 0;
        for (std::size_t k = 0; k < got.size(); ++k) {
            // Wraps the expected position round the loop. From frame n - 1 the first two samples
            // are the last frame, and k = 2 gives 2n % 2n = 0, the first sample again.
            const int want = pcm[(c.from * 2 + k) % pcm.size()];
            worst = std::max(worst, std::abs(got[k] - want));
        }
        EXPECT_LE(worst, c.steps) << "from " << c.from << " in pieces of " << c.piece;
    }
}

TEST(Synth, AStreamedLoopOfNoLengthReadsSilence) {
    Sequence seq = everyFeature();
    seq.beats = 0;
    const engine::AudioClip streamed = streamLoop("empty", seq);
    EXPECT_EQ(streamed.frameCount(), 0u);
    EXPECT_TRUE(streamed.empty());
    // Filled with ones, so the zeros found afterwards must have been written by read(). With no
    // frames to repeat, the reader has to fill the block and still return.
    std::vector<std::int16_t> block(64, 1);
    streamed.stream()->open(0)->read(block);
    EXPECT_TRUE(std::ranges::all_of(block, [](std::int16_t s) { return s == 0; }));
}

}  // namespace
