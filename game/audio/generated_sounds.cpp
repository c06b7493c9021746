/*
 * Builds short effects as recipes: a variant gives a pitch factor and a noise seed, tones are
 * added to a Signal and filtered where needed, and finish() fades, levels and converts the result
 * to a clip. Lookup by slot name goes through one table of function pointers; the three play-scene
 * effects at the end are outside it and are called directly. The only shared data is constant, so
 * no call affects the next. Order matters inside a recipe: a filter shapes what its signal already
 * holds, and layers added later miss it.
 */
#include "game/audio/generated_sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/audio/synth.h"

namespace game {
namespace {

using engine::AudioClip;
using namespace engine::synth;

// Each Signal here is made at this rate, so separately built layers can be mixed without
// resampling.
constexpr int kRate = 22050;  // effects: plenty for short sounds, half the work of 44.1 kHz

// Variants differ by a small pitch step and a different noise seed.
float pitchOf(int variant) {
    // Unshifted, then about one semitone up and down, then two up and down.
    static constexpr float steps[] = {1.0f, 1.059f, 0.944f, 1.122f, 0.891f};
    // C++ remainders keep the sign of the variant, hence the second step: -1 gives -1 + 5 = 4, the
    // 0.891 entry. Variant 5 is back at the pitch of variant 0, with another seed.
    int i = ((variant % 5) + 5) % 5;
    return steps[i];
}
// Each sound passes its own `base`, so two sounds of one variant do not start from the same noise.
// The arithmetic is unsigned and wraps, which makes overflow and negative variants well defined; a
// new sound needs an unused base.
std::uint32_t seedOf(int variant, std::uint32_t base) {
    return base * 2654435761u + static_cast<std::uint32_t>(variant) * 40503u + 1u;
}

// Recipes pass 0 for hz when the wave is noise, or when notes() or a loop sets the pitch later.
Tone note(Waveform wave, float hz, float seconds, float gain, Adsr env, float endHz = 0) {
    Tone t;
    t.wave = wave;
    t.startHz = hz;
    t.endHz = endHz;
    t.seconds = seconds;
    t.gain = gain;
    t.envelope = env;
    return t;
}

float hz(float midi) {
    return static_cast<float>(midiToHz(midi));
}

// Finishes an effect: gentle ends (no clicks) and a common loudness.
AudioClip finish(const char* name, Signal s, float peakLevel = 0.85f) {
    // Fading comes first so that the level is set on the samples that remain. Since normalize()
    // rescales the whole sum, the gains in a recipe only balance its layers; peakLevel decides how
    // loud the effect is beside the others.
    fade(s, 0.002f, 0.01f);
    normalize(s, peakLevel);
    return toClip16(name, s);
}

// Adds a sequence of (midi, start, length) notes of one timbre.
void notes(Signal& s, Noise& noise, Tone base, std::initializer_list<std::array<float, 3>> list,
           float pitch) {
    // Only pitch and length are replaced in the copy of `base`, which is why callers leave both at
    // 0. One factor multiplies every note, so a variant transposes the tune and keeps its
    // intervals.
    for (const auto& [midi, at, seconds] : list) {
        Tone t = base;
        t.startHz = hz(midi) * pitch;
        t.seconds = seconds;
        addTone(s, t, at, noise);
    }
}

AudioClip aiChoise(int v) {
    Signal s(kRate, 0.32f);
    Noise n(seedOf(v, 2));
    notes(s, n, note(Waveform::Triangle, 0, 0, 0.5f, {0.004f, 0.04f, 0.6f, 0.08f}),
          {{{76, 0.0f, 0.08f}}, {{81, 0.1f, 0.12f}}}, pitchOf(v));
    return finish("aiChoise", s, 0.7f);
}

// Both layers fall to a fifth of their start (900 to 180, 450 to 90), so the sine stays an octave
// below the saw all the way down.
AudioClip loseGem(int v) {
    float p = pitchOf(v);
    Signal s(kRate, 0.5f);
    Noise n(seedOf(v, 3));
    addTone(s, note(Waveform::Saw, 900 * p, 0.35f, 0.5f, {0.005f, 0.1f, 0.7f, 0.12f}, 180 * p), 0,
            n);
    addTone(s, note(Waveform::Sine, 450 * p, 0.35f, 0.4f, {0.005f, 0.1f, 0.6f, 0.12f}, 90 * p), 0,
            n);
    lowPass(s, 2500);
    return finish("loseGem", s);
}

AudioClip cardChallangeWin(int v) {
    Signal s(kRate, 0.7f);
    Noise n(seedOf(v, 4));
    Tone base = note(Waveform::Square, 0, 0, 0.3f, {0.003f, 0.05f, 0.5f, 0.1f});
    base.duty = 0.3f;
    // A rising C major arpeggio: three notes 0.09 s apart, then the top C held for 0.3 s.
    notes(s, n, base,
          {{{72, 0.0f, 0.08f}}, {{76, 0.09f, 0.08f}}, {{79, 0.18f, 0.08f}}, {{84, 0.27f, 0.3f}}},
          pitchOf(v));
    lowPass(s, 5000);
    return finish("CardChallangeWin", s, 0.75f);
}

AudioClip changeTurn(int v) {
    Signal s(kRate, 0.35f);
    Noise n(seedOf(v, 7));
    addTone(s, note(Waveform::Noise, 0, 0.2f, 0.6f, {0.12f, 0.05f, 0.6f, 0.12f}), 0, n);
    // Noise has no pitch to shift, so the variant moves the filter instead: variant 1 sweeps from
    // about 953 to 4236 Hz.
    lowPassSweep(s, 900 * pitchOf(v), 4000 * pitchOf(v));
    highPass(s, 300);
    return finish("ChangeTurn", s, 0.6f);
}

AudioClip choiseColor(int v) {
    float p = pitchOf(v);
    Signal s(kRate, 0.45f);
    Noise n(seedOf(v, 8));
    Tone up =
        note(Waveform::Triangle, 600 * p, 0.15f, 0.5f, {0.005f, 0.05f, 0.7f, 0.08f}, 1200 * p);
    addTone(s, up, 0, n);
    up.gain = 0.2f;
    addTone(s, up, 0.15f, n);  // a soft echo
    return finish("ChoiseColor", s, 0.7f);
}

AudioClip dropCard(int v) {
    float p = pitchOf(v);
    Signal s(kRate, 0.2f);
    Noise n(seedOf(v, 12));
    addTone(s, note(Waveform::Sine, 190 * p, 0.05f, 0.8f, {0.001f, 0.05f, 0.3f, 0.08f}, 60 * p), 0,
            n);
    // The slap has its own signal so that its low-pass leaves the thump in `s` alone.
    Signal slap(kRate, 0.06f);
    addTone(slap, note(Waveform::Noise, 0, 0.01f, 0.5f, {0.001f, 0.02f, 0.2f, 0.03f}), 0, n);
    lowPass(slap, 2500);
    mix(s, slap);
    return finish("DropCard", s, 0.8f);
}

AudioClip funnyFeature(int v) {
    float p = pitchOf(v);
    Signal s(kRate, 0.6f);
    Noise n(seedOf(v, 13));
    Tone boing = note(Waveform::Sine, 180 * p, 0.4f, 0.6f, {0.005f, 0.1f, 0.7f, 0.15f}, 520 * p);
    boing.vibratoHz = 14;
    boing.vibratoSemitones = 1.5f;
    addTone(s, boing, 0, n);
    Tone harm = boing;
    harm.wave = Waveform::Triangle;
    // Start and end are both doubled, which holds this layer an octave above the first through the
    // glide; the vibrato is copied with it.
    harm.startHz *= 2;
    harm.endHz *= 2;
    harm.gain = 0.15f;
    addTone(s, harm, 0, n);
    return finish("FunnyFeature", s, 0.75f);
}

// The extra 0.05 s matches the envelope's release. The caller's generator is passed in, so
// consecutive swishes can go on with one noise sequence.
Signal swish(float seconds, Noise& n, float fromHz, float toHz) {
    Signal s(kRate, seconds + 0.05f);
    addTone(s, note(Waveform::Noise, 0, seconds, 0.6f, {0.03f, 0.03f, 0.6f, 0.05f}), 0, n);
    lowPassSweep(s, fromHz, toHz);
    highPass(s, 400);
    return s;
}

AudioClip getTwoCard(int v) {
    Noise n(seedOf(v, 14));
    float p = pitchOf(v);
    Signal s(kRate, 0.4f);
    mix(s, swish(0.1f, n, 6000 * p, 1500 * p), 0);
    // The first swish is 0.1 + 0.05 = 0.15 s long, so the second, slightly brighter one starts
    // just as it ends.
    mix(s, swish(0.1f, n, 7000 * p, 1800 * p), 0.15f);
    return finish("GetTwoCard", s, 0.7f);
}

AudioClip showAllCardInHand(int v) {
    Signal s(kRate, 0.6f);
    Noise n(seedOf(v, 15));
    Tone base = note(Waveform::Triangle, 0, 0, 0.4f, {0.003f, 0.04f, 0.5f, 0.15f});
    // A run up the G major pentatonic scale. Notes start every 0.05 s with a 0.15 s release, so
    // they blur into each other.
    notes(s, n, base,
          {{{67, 0.0f, 0.05f}},
           {{69, 0.05f, 0.05f}},
           {{71, 0.1f, 0.05f}},
           {{74, 0.15f, 0.05f}},
           {{76, 0.2f, 0.05f}},
           {{79, 0.25f, 0.18f}}},
          pitchOf(v));
    return finish("ShowAllCardInHand", s, 0.7f);
}

AudioClip spliteCard(int v) {
    float p = pitchOf(v);
    Signal s(kRate, 0.3f);
    Noise n(seedOf(v, 16));
    Signal zip(kRate, 0.25f);
    addTone(zip, note(Waveform::Noise, 0, 0.15f, 0.5f, {0.005f, 0.05f, 0.6f, 0.06f}), 0, n);
    // Filtered before the mix: on `s` this high-pass would also thin out the saw, which falls from
    // 1400 to 300 Hz.
    highPass(zip, 2500);
    mix(s, zip);
    addTone(s, note(Waveform::Saw, 1400 * p, 0.12f, 0.25f, {0.002f, 0.04f, 0.5f, 0.05f}, 300 * p),
            0, n);
    lowPass(s, 6000);
    return finish("SpliteCard", s, 0.7f);
}

AudioClip unoAlarm(int v) {
    float p = pitchOf(v);
    Signal s(kRate, 0.7f);
    Noise n(seedOf(v, 17));
    Tone beep = note(Waveform::Square, 0, 0.06f, 0.35f, {0.002f, 0.01f, 0.9f, 0.02f});
    // Length 0.06 s plus release 0.02 s fills the 0.08 s step, so the two pitches alternate
    // without a gap; the last beep starts at 0.56 s.
    for (int i = 0; i < 8; ++i) {
        beep.startHz = (i % 2 == 0 ? 880.0f : 660.0f) * p;
        addTone(s, beep, i * 0.08f, n);
    }
    lowPass(s, 4500);
    return finish("UnoAlarm", s, 0.7f);
}

using Maker = AudioClip (*)(int);
struct SlotMaker {
    std::string_view slot;
    Maker make;
};

// Holds every name of kSoundSlots except "menuMusic". The functions defined further down can be
// named here because the header declares them.
constexpr SlotMaker kMakers[] = {
    {"click", click},
    {"aiChoise", aiChoise},
    {"loseGem", loseGem},
    {"CardChallangeWin", cardChallangeWin},
    {"notification", notification},
    {"buyCoin", buyCoin},
    {"ChangeTurn", changeTurn},
    {"ChoiseColor", choiseColor},
    {"DialogWantChallange", dialog},
    {"winGame", win},
    {"loseGame", lose},
    {"DropCard", dropCard},
    {"FunnyFeature", funnyFeature},
    {"GetTwoCard", getTwoCard},
    {"ShowAllCardInHand", showAllCardInHand},
    {"SpliteCard", spliteCard},
    {"UnoAlarm", unoAlarm},
};

}  // namespace

AudioClip explosion(int variant) {
    float p = pitchOf(variant);
    // Lengths cycle through 0.9, 1.0 and 1.1 s while pitches cycle through five steps, so a
    // pairing returns after 15 variants. The burst's release below is `seconds` - 0.3, so the
    // length must stay above 0.3 s.
    float seconds = 0.9f + 0.1f * static_cast<float>(((variant % 3) + 3) % 3);
    Signal s(kRate, seconds);
    Noise n(seedOf(variant, 1));
    // Crackle: noise that darkens as it dies away.
    Signal burst(kRate, seconds);
    addTone(burst, note(Waveform::Noise, 0, 0.05f, 1.0f, {0.002f, 0.25f, 0.25f, seconds - 0.3f}), 0,
            n);
    // Sweeping the burst alone keeps the closing filter off the thump.
    lowPassSweep(burst, 7000 * p, 120 * p);
    mix(s, burst, 0, 1.0f);
    // Thump: a low sine that drops in pitch.
    addTone(s, note(Waveform::Sine, 110 * p, 0.08f, 0.9f, {0.002f, 0.15f, 0.4f, 0.35f}, 38 * p), 0,
            n);
    return finish("explosion", s, 0.9f);
}

AudioClip click(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 0.06f);
    Noise n(seedOf(variant, 5));
    Tone blip =
        note(Waveform::Square, 1800 * p, 0.012f, 0.4f, {0.0005f, 0.01f, 0.3f, 0.02f}, 1200 * p);
    blip.duty = 0.4f;
    addTone(s, blip, 0, n);
    addTone(s, note(Waveform::Noise, 0, 0.003f, 0.3f, {0.0005f, 0.003f, 0.2f, 0.005f}), 0, n);
    lowPass(s, 7000);
    return finish("click", s, 0.6f);
}

AudioClip dialog(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 0.4f);
    Noise n(seedOf(variant, 9));
    addTone(s, note(Waveform::Sine, 330 * p, 0.08f, 0.5f, {0.005f, 0.05f, 0.7f, 0.1f}, 520 * p), 0,
            n);
    addTone(s, note(Waveform::Triangle, 660 * p, 0.12f, 0.4f, {0.005f, 0.06f, 0.6f, 0.15f}), 0.1f,
            n);
    return finish("DialogWantChallange", s, 0.7f);
}

AudioClip buyCoin(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 0.5f);
    Noise n(seedOf(variant, 6));
    Tone t = note(Waveform::Square, 988 * p, 0.07f, 0.35f, {0.001f, 0.02f, 0.8f, 0.02f});
    t.duty = 0.25f;
    addTone(s, t, 0, n);
    // The same tone is reused for the second note, which starts at 0.07 s, the length of the
    // first. Sustain 0 lets it ring down instead of holding.
    t.startHz = 1319 * p;
    t.seconds = 0.12f;
    t.envelope = {0.001f, 0.3f, 0.0f, 0.05f};
    addTone(s, t, 0.07f, n);
    lowPass(s, 8000);
    return finish("buyCoin", s, 0.7f);
}

AudioClip notification(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 0.9f);
    Noise n(seedOf(variant, 10));
    // A two-note bell: fundamental plus a quiet inharmonic partial, long decay.
    Adsr bell{0.002f, 0.5f, 0.0f, 0.2f};
    for (auto [at, f] : {std::pair{0.0f, 880.0f}, std::pair{0.16f, 1318.5f}}) {
        addTone(s, note(Waveform::Sine, f * p, 0.5f, 0.5f, bell), at, n);
        // The partial sits at 2.76 times the fundamental (880 gives about 2429 Hz), not a whole
        // multiple, and dies away sooner.
        addTone(s, note(Waveform::Sine, f * 2.76f * p, 0.2f, 0.12f, {0.002f, 0.2f, 0.0f, 0.1f}), at,
                n);
    }
    return finish("notification", s, 0.75f);
}

AudioClip win(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 1.5f);
    Noise n(seedOf(variant, 11));
    Tone lead = note(Waveform::Square, 0, 0, 0.25f, {0.005f, 0.05f, 0.7f, 0.1f});
    lead.duty = 0.35f;
    notes(s, n, lead,
          {{{72, 0.0f, 0.1f}},
           {{76, 0.12f, 0.1f}},
           {{79, 0.24f, 0.1f}},
           {{84, 0.36f, 0.1f}},
           {{79, 0.5f, 0.08f}}},
          p);
    Tone last = lead;
    last.startHz = hz(84) * p;
    last.seconds = 0.6f;
    last.vibratoHz = 6;
    last.vibratoSemitones = 0.2f;
    // Changes the copy only. Start 0.6, length 0.6 and release 0.3 add up to the signal's 1.5 s,
    // as they do for the chord.
    last.envelope.release = 0.3f;
    addTone(s, last, 0.6f, n);
    Tone chord = note(Waveform::Triangle, 0, 0.6f, 0.25f, {0.02f, 0.1f, 0.7f, 0.3f});
    notes(s, n, chord, {{{60, 0.6f, 0.6f}}, {{64, 0.6f, 0.6f}}, {{67, 0.6f, 0.6f}}}, p);
    lowPass(s, 6000);
    return finish("winGame", s, 0.8f);
}

AudioClip lose(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 1.7f);
    Noise n(seedOf(variant, 18));
    Tone horn = note(Waveform::Saw, 0, 0, 0.4f, {0.02f, 0.05f, 0.8f, 0.08f});
    // Steps down by semitones, 67, 66, 65, and the long note on 64 completes the fall.
    notes(s, n, horn, {{{67, 0.0f, 0.25f}}, {{66, 0.3f, 0.25f}}, {{65, 0.6f, 0.25f}}}, p);
    Tone last = horn;
    last.startHz = hz(64) * p;
    last.seconds = 0.7f;
    last.vibratoHz = 5;
    last.vibratoSemitones = 0.35f;
    last.envelope.release = 0.25f;
    addTone(s, last, 0.9f, n);
    lowPass(s, 1400);
    return finish("loseGame", s, 0.8f);
}

// Names must match exactly, including case. "menuMusic" is a valid slot without a maker, so it
// gets its own message before the general one.
AudioClip makeSound(std::string_view slot, int variant) {
    for (const SlotMaker& m : kMakers) {
        if (m.slot == slot) return m.make(variant);
    }
    if (slot == "menuMusic") {
        throw std::invalid_argument(
            "generated sounds: \"menuMusic\" is long music; the music library renders it on a "
            "worker thread");
    }
    throw std::invalid_argument("generated sounds: no sound slot \"" + std::string(slot) + "\"");
}

std::vector<AudioClip> makeSoundVariants(std::string_view slot, int count) {
    std::vector<AudioClip> clips;
    // A negative count would become a huge size_t, so it is raised to 0. The loop then never runs:
    // the result is empty and the slot name goes unchecked.
    clips.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) clips.push_back(makeSound(slot, i));
    return clips;
}

AudioClip gunShot(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 0.16f);
    Noise n(seedOf(variant, 31));
    // A bright zap that drops fast, over a puff of noise.
    addTone(s,
            note(Waveform::Square, 1400 * p, 0.05f, 0.45f, {0.001f, 0.03f, 0.3f, 0.06f}, 300 * p),
            0, n);
    Signal puff(kRate, 0.16f);
    addTone(puff, note(Waveform::Noise, 0, 0.02f, 0.6f, {0.001f, 0.04f, 0.1f, 0.05f}), 0, n);
    // Sweeps the noise only; the zap is already in `s` and keeps its edge.
    lowPassSweep(puff, 6000 * p, 900 * p);
    mix(s, puff, 0, 0.6f);
    return finish("gunShot", s, 0.7f);
}

AudioClip emptyClick(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 0.09f);
    Noise n(seedOf(variant, 32));
    addTone(s,
            note(Waveform::Triangle, 320 * p, 0.015f, 0.6f, {0.001f, 0.02f, 0.2f, 0.03f}, 180 * p),
            0, n);
    // Starts 0.03 s after the body, so the click is heard in two parts.
    addTone(s, note(Waveform::Noise, 0, 0.006f, 0.3f, {0.001f, 0.01f, 0.0f, 0.01f}), 0.03f, n);
    lowPass(s, 3000);
    return finish("emptyClick", s, 0.55f);
}

AudioClip playerCaught(int variant) {
    float p = pitchOf(variant);
    Signal s(kRate, 0.9f);
    Noise n(seedOf(variant, 33));
    // A falling whine and a low hit.
    addTone(s, note(Waveform::Saw, 700 * p, 0.5f, 0.4f, {0.005f, 0.1f, 0.7f, 0.25f}, 110 * p), 0,
            n);
    addTone(s, note(Waveform::Sine, 90 * p, 0.2f, 0.9f, {0.002f, 0.2f, 0.4f, 0.3f}, 40 * p), 0, n);
    // Dulls the saw's upper harmonics; the hit, at 90 Hz and below, lies far under the cutoff.
    lowPass(s, 2200);
    return finish("playerCaught", s, 0.85f);
}

}  // namespace game
