/*
 * Measures what the audio system really puts out, mostly as the RMS or frequency of known sine
 * clips. The mix tests leave the system on its null output and pull samples with render(), while
 * update() moves transitions and playback time on. The output tests open SDL's drivers through
 * environment variables, in the foreground or background, and read the disk driver's raw file back
 * to see what reached the device. Environment, log capture and folders are scoped objects, so
 * their order of declaration matters: they are created before the system that uses them and
 * outlive it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "test_support.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

using engine::AudioClip;
using engine::AudioOutputKind;
using engine::AudioSource;
using engine::AudioSystem;
using engine::DeviceOpen;
using pondrel_test::ScopedEnv;

namespace {

// SDL's disk driver for a scope: the device's output goes to a raw file of float stereo, which
// is removed, and the driver settings put back, when the scope ends.
class DiskDriver {
  public:
    // Members are built in declaration order, so the path comes from the folder and the variable
    // from the path. Any old output is deleted, because the tests judge progress by the size of
    // the file.
    explicit DiskDriver(const std::string& name)
        : folder_(name),
          path_(folder_.path() / "output.raw"),
          driver_("SDL_AUDIODRIVER", "disk"),
          file_("SDL_DISKAUDIOFILE", path_.string()) {
        std::filesystem::remove(path_);
    }
    ~DiskDriver() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    // Keep this order: path_ is computed from folder_, file_ from path_, and destruction runs
    // backwards, so the variables are restored before the folder goes.
    pondrel_test::TempFolder folder_;
    std::filesystem::path path_;
    ScopedEnv driver_;
    ScopedEnv file_;
};

// The one line a failed device open leaves: a warning naming the reason.
void expectOneNoDeviceWarning(const audio_test::LogCapture& log) {
    // Fatal, so that lines[0] exists when it is read.
    ASSERT_EQ(log.count(engine::LogLevel::Warning), 1);
    // rfind with position 0 tests for a prefix; the reason in the brackets is left open because it
    // varies.
    EXPECT_EQ(log.lines[0].text.rfind("audio: no output device (", 0), 0u) << log.lines[0].text;
}

constexpr double kSineRms = 0.70710678;  // RMS of a full-scale sine

// Returns interleaved stereo: 0.5 s at 48000 gives 24000 frames, or 48000 floats. It pulls the mix
// without calling update(), so a running mixer transition does not advance here.
std::vector<float> render(AudioSystem& system, double seconds, int rate = 48000) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate) * 2);
    system.renderMix(out, rate);
    return out;
}

TEST(AudioMix, SourceVolumeAndGroupVolumesScaleTheOutput) {
    struct Case {
        float sourceVolume, groupVolume, masterVolume;
    };
    // The three volumes multiply: {1, 0.5, 0.5} expects 0.7071 * 0.25 = 0.177, and a master volume
    // of 0 expects silence whatever the others are.
    const Case cases[] = {{1, 1, 1}, {0.5f, 1, 1}, {1, 0.5f, 0.5f}, {0.8f, 0.25f, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        // A fresh system for each case keeps volumes from carrying over.
        AudioSystem system;
        system.mixer().setGroupVolume("SFX", c.groupVolume);
        system.mixer().setGroupVolume("Master", c.masterVolume);
        AudioSource source(system);
        source.setGroup("SFX");
        source.setClip(audio_test::sineClip(440, 1.0f));
        source.setLoop(true);
        source.setVolume(c.sourceVolume);
        source.play();
        auto out = render(system, 0.5);
        double expected = kSineRms * c.sourceVolume * c.groupVolume * c.masterVolume;
        EXPECT_NEAR(audio_test::channelRms(out, 0), expected, 0.01) << c.sourceVolume;
        EXPECT_NEAR(audio_test::channelRms(out, 1), expected, 0.01) << c.sourceVolume;
    }
}

TEST(AudioMix, MuteSnapshotSilencesAndHalfwayIsHalfLoud) {
    AudioSystem system;
    AudioSource source(system);
    source.setGroup("Music");
    source.setClip(audio_test::sineClip(220, 2.0f));
    source.setLoop(true);
    source.play();
    system.mixer().transitionTo("Mute", 0.5f);
    // 15 frames of 1/60 s are 0.25 s, half of the 0.5 s transition, so half the level is expected
    // next.
    for (int i = 0; i < 15; ++i) system.update(1.0f / 60);
    render(system, 0.05);  // let the gain ramp settle on the new value
    EXPECT_NEAR(audio_test::channelRms(render(system, 0.25), 0), kSineRms * 0.5, 0.01);
    for (int i = 0; i < 15; ++i) system.update(1.0f / 60);
    render(system, 0.05);
    // Exact zero, not merely quiet: a finished mute must contribute nothing to the mix.
    EXPECT_EQ(audio_test::channelRms(render(system, 0.25), 0), 0.0);
    EXPECT_TRUE(source.isPlaying());  // muted, not stopped
    // A transition of length 0 takes its full effect at the next update.
    system.mixer().transitionTo("Normal", 0);
    system.update(1.0f / 60);
    render(system, 0.05);
    EXPECT_NEAR(audio_test::channelRms(render(system, 0.25), 0), kSineRms, 0.01);
}

TEST(AudioMix, ClipsAreResampledToTheOutputRateAndPitch) {
    struct Case {
        int clipRate, outRate;
        float pitch;
        double hz;
    };
    // Changing the rate alone must leave 440 Hz as it is, while pitch scales it: 2 gives 880 and
    // 0.5 gives 220.
    const Case cases[] = {{22050, 48000, 1, 440},
                          {48000, 44100, 1, 440},
                          {44100, 44100, 2, 880},
                          {44100, 48000, 0.5f, 220}};
    for (const Case& c : cases) {
        AudioSystem system;
        AudioSource source(system);
        // Two seconds of clip are enough for the half second rendered even at pitch 2, which uses
        // up one second of it.
        source.setClip(audio_test::sineClip(440, 2.0f, c.clipRate));
        source.setPitch(c.pitch);
        source.play();
        auto out = render(system, 0.5, c.outRate);
        std::vector<float> left(out.size() / 2);
        // Left samples sit at the even indexes; counting crossings over both channels mixed
        // together would give a wrong frequency.
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = out[i * 2];
        EXPECT_NEAR(audio_test::crossingsPerSecond(left, c.outRate), c.hz, 4) << c.clipRate;
        EXPECT_NEAR(audio_test::channelRms(out, 0), kSineRms, 0.01);
    }
}

TEST(AudioMix, StereoClipsKeepTheirSidesAndMonoGoesToBoth) {
    AudioSystem system;
    AudioSource stereo(system);
    std::vector<float> lr;
    AudioClip sine = audio_test::sineClip(300, 1.0f, 48000);
    // The sine goes to the left and zeros to the right, so any leak between the sides shows up as
    // a non-zero right channel.
    for (float s : sine.samples()) lr.insert(lr.end(), {s, 0.0f});
    stereo.setClip(AudioClip::fromSamples("left only", lr, 2, 48000));
    stereo.play();
    auto out = render(system, 0.5);
    EXPECT_NEAR(audio_test::channelRms(out, 0), kSineRms, 0.01);
    EXPECT_EQ(audio_test::channelRms(out, 1), 0.0);
}

TEST(AudioMix, SixteenBitClipsSoundAsTheirFloatTwins) {
    // The same loop kept as floats and as 16 bits: the mixes differ by the rounding only.
    const AudioClip sine = audio_test::sineClip(300, 1.0f, 44100, 0.8f);
    std::vector<std::int16_t> pcm;
    std::vector<float> rounded;
    for (float s : sine.samples()) {
        // Rounds to the nearest 16-bit value: 0.5 * 32767 is 16383.5, which becomes 16384 and is
        // read back below as exactly 0.5.
        pcm.push_back(static_cast<std::int16_t>(std::lround(s * 32767.0f)));
        // The float twin is built from the rounded value, so both clips already carry the same
        // quantisation. That is why the mixes can be held to 1e-6, far below a 16-bit step of
        // about 3e-5.
        rounded.push_back(static_cast<float>(pcm.back()) / 32768.0f);
    }
    std::vector<float> mixes[2];
    for (int sixteen = 0; sixteen < 2; ++sixteen) {
        AudioSystem system;
        AudioSource source(system);
        source.setClip(sixteen ? AudioClip::fromPcm16("pcm", pcm, 1, 44100)
                               : AudioClip::fromSamples("float", rounded, 1, 44100));
        source.setLoop(true);
        source.play();
        // 1.5 s of a one-second loop takes the comparison across the seam.
        mixes[sixteen] = render(system, 1.5);
    }
    ASSERT_EQ(mixes[0].size(), mixes[1].size());
    for (std::size_t i = 0; i < mixes[0].size(); ++i) {
        ASSERT_NEAR(mixes[0][i], mixes[1][i], 1e-6) << i;
    }
    // Guards against two mixes that agree because both are silent.
    EXPECT_NEAR(audio_test::channelRms(mixes[1], 0), 0.8 * kSineRms, 0.01);
}

// A short loop with filtered, noisy and wrapping parts, for the streamed-clip tests.
engine::synth::Sequence shortLoop() {
    using namespace engine::synth;
    // Four beats at 120 bpm last 2 s, which is 44100 frames at 22050 Hz.
    Sequence seq;
    seq.bpm = 120;
    seq.beats = 4;
    seq.sampleRate = 22050;
    Track bass;
    bass.instrument.wave = Waveform::Saw;
    bass.lowPassHz = 700;
    bass.pan = -0.3f;
    // The last note starts at beat 3.5 and lasts one beat, so it runs half a beat past the end and
    // has to wrap into the start of the loop.
    bass.notes = {{0, 1.5f, 40, 1}, {1.5f, 1, 43, 1}, {3.5f, 1, 45, 1}};
    Track hat;
    hat.instrument.wave = Waveform::Noise;
    hat.instrument.gain = 0.2f;
    hat.highPassHz = 5000;
    hat.pan = 0.6f;
    // Eight hits half a beat apart, from 0 to 3.5, fill the four beats.
    for (int i = 0; i < 8; ++i) hat.notes.push_back({i * 0.5f, 0.1f, 60, 1});
    seq.tracks = {bass, hat};
    return seq;
}

TEST(AudioMix, AStreamedLoopMixesAsItsKeptSamples) {
    // The same loop kept and streamed, played the same way side by side: over the seam, at
    // other speeds, silenced by its group and heard again (the menu music under a game), the
    // mixes are the same to the bit. After a seek they differ by at most a 16-bit step.
    const engine::synth::Sequence seq = shortLoop();
    // Both calls take the same arguments, so a difference can come only from keeping the samples
    // or streaming them.
    const AudioClip clips[] = {engine::synth::renderLoop("kept", seq, 3),
                               engine::synth::streamLoop("streamed", seq, 3)};
    // Speeds 1.7 and 0.45 read at positions between stored samples, which also tests interpolation
    // across the stream's blocks.
    for (float pitch : {1.0f, 1.7f, 0.45f}) {
        std::vector<float> mixes[2], afterSeek[2];
        for (int k = 0; k < 2; ++k) {
            AudioSystem system;
            system.mixer().addGroup("Menu", "Music");
            AudioSource source(system);
            source.setGroup("Menu");
            source.setClip(clips[k]);
            source.setLoop(true);
            source.setPitch(pitch);
            source.play();
            // In pieces of a device's callback, so the stream is read block by block.
            auto play = [&](double seconds, std::vector<float>& into) {
                // The count is cut to whole blocks: 1.3 s is 60.9 blocks, so 60 are played, about
                // 1.28 s.
                for (int i = 0; i < static_cast<int>(seconds * 48000 / 1024); ++i) {
                    std::vector<float> piece = render(system, 1024.0 / 48000);
                    into.insert(into.end(), piece.begin(), piece.end());
                }
            };
            play(1.3, mixes[k]);
            // Silence must not stall the stream: playback continues at volume 0, and the music
            // heard after it is still compared bit for bit.
            system.mixer().setGroupVolume("Menu", 0);
            play(2.5, mixes[k]);
            system.mixer().setGroupVolume("Menu", 1);
            // The three stretches come to about 5.27 s, so the 2 s loop passes its seam at every
            // speed: even at 0.45 they cover about 2.37 s of music.
            play(1.5, mixes[k]);
            // What follows the seek goes to its own buffer because it is held to a looser
            // tolerance than the part before.
            source.setTime(0.7f);
            play(1.0, afterSeek[k]);
        }
        ASSERT_EQ(mixes[0].size(), mixes[1].size());
        EXPECT_EQ(mixes[0], mixes[1]) << "pitch " << pitch;
        // Equal mixes prove little if both are silent, so a minimum level is required as well.
        EXPECT_GT(audio_test::channelRms(mixes[1], 0), 0.05) << "pitch " << pitch;
        ASSERT_EQ(afterSeek[0].size(), afterSeek[1].size());
        for (std::size_t i = 0; i < afterSeek[0].size(); ++i) {
            // One 16-bit step is 1/32768; the extra hundredth leaves room for float rounding.
            ASSERT_NEAR(afterSeek[0][i], afterSeek[1][i], 1.01 / 32768) << "pitch " << pitch;
        }
        EXPECT_GT(audio_test::channelRms(afterSeek[1], 0), 0.05) << "pitch " << pitch;
    }
}

TEST(AudioMix, ANonLoopingClipEndsInSilenceAndLoopsContinue) {
    for (bool loop : {false, true}) {
        AudioSystem system;
        AudioSource source(system);
        source.setClip(audio_test::sineClip(500, 0.25f, 48000));
        source.setLoop(loop);
        source.play();
        auto head = render(system, 0.2);
        auto tail = render(system, 0.2);  // 0.2 .. 0.4 s; the clip ends at 0.25 s
        // Takes the last 4800 frames, 0.3 to 0.4 s, which lie wholly after the clip's end at 0.25
        // s.
        std::vector<float> last(tail.end() - 2 * 4800, tail.end());
        EXPECT_NEAR(audio_test::channelRms(head, 0), kSineRms, 0.01);
        if (loop) {
            EXPECT_NEAR(audio_test::channelRms(last, 0), kSineRms, 0.02);
        } else {
            EXPECT_EQ(audio_test::channelRms(last, 0), 0.0);
        }
    }
}

TEST(AudioMix, LoudSumsAreClippedToFullScale) {
    AudioSystem system;
    // Declared after the system, so the sources are destroyed before the system they refer to.
    std::vector<std::unique_ptr<AudioSource>> sources;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(std::make_unique<AudioSource>(system));
        // Four full-scale sines started together would add up to peaks near 4, so the limits below
        // hold only if the sum is clipped.
        sources.back()->setClip(audio_test::sineClip(440, 1.0f, 48000));
        sources.back()->play();
    }
    for (float s : render(system, 0.1)) {
        ASSERT_LE(s, 1.0f);
        ASSERT_GE(s, -1.0f);
    }
}

TEST(AudioOutput, NoDeviceIsOneWarningThenSilentPlayback) {
    // Declared outside the inner scope, so a message logged while the system closes is counted
    // too.
    audio_test::LogCapture log;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        AudioSystem system(AudioOutputKind::Device);
        EXPECT_EQ(system.output(), AudioOutputKind::Null);
        EXPECT_EQ(system.deviceSampleRate(), 0);
        AudioSource source(system);
        source.setClip(audio_test::silentClip(0.5));
        source.play();
        // 30 frames of 1/60 s match the 0.5 s clip, so the source has to finish through update()
        // alone, with no device pulling samples.
        for (int i = 0; i < 30; ++i) system.update(1.0f / 60);
        EXPECT_FALSE(source.isPlaying());
    }
    expectOneNoDeviceWarning(log);
}

TEST(AudioOutput, NullOutputIsTheDefault) {
    AudioSystem system;
    EXPECT_EQ(system.output(), AudioOutputKind::Null);
}

// Reads the disk driver's raw float stereo output.
std::vector<float> readFloats(const std::filesystem::path& path, std::size_t fromByte) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::size_t size = static_cast<std::size_t>(in.tellg());
    // Returns early when there is nothing past fromByte, since the unsigned subtraction below
    // would wrap.
    if (size <= fromByte) return {};
    // Rounds down to whole stereo frames, as the device may be in the middle of writing: 30 bytes
    // hold 7 floats, of which 6 are read.
    std::vector<float> out((size - fromByte) / sizeof(float) / 2 * 2);
    in.seekg(static_cast<std::streamoff>(fromByte));
    in.read(reinterpret_cast<char*>(out.data()),
            static_cast<std::streamsize>(out.size() * sizeof(float)));
    return out;
}

// Waits (bounded) until the device has written at least `bytes` to the file.
bool waitForFile(const std::filesystem::path& path, std::uintmax_t bytes) {
    // 500 tries with 10 ms pauses wait for about 5 s before giving up.
    for (int i = 0; i < 500; ++i) {
        std::error_code ec;
        // On failure file_size returns the largest value, which would pass the comparison, so the
        // error code must be checked as well.
        if (std::filesystem::file_size(path, ec) >= bytes && !ec) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Frames until a background open has been taken up (bounded: the open runs on a real thread).
void updateUntilOpened(AudioSystem& system) {
    for (int i = 0; i < 1000 && system.deviceOpening(); ++i) {
        // The opened device is taken up inside update(), so sleeping alone would never end the
        // wait.
        system.update(1.0f / 60);
        if (system.deviceOpening()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(AudioOutput, BackgroundOpenPlaysSilentlyUntilTheDeviceIsTakenUp) {
    {
        // Declared before the system, so the device is closed before its file is removed and the
        // driver settings are restored.
        DiskDriver disk("pondrel-audio-bg");
        const std::filesystem::path& path = disk.path();
        AudioSystem system(AudioOutputKind::Device, DeviceOpen::InBackground);
        EXPECT_EQ(system.requestedOutput(), AudioOutputKind::Device);
        // Playback state moves on while the device opens, as with the null output.
        AudioSource source(system);
        source.setClip(audio_test::sineClip(440, 1.0f, 44100));
        source.setLoop(true);
        source.play();
        // The open races with this thread, so the null output is required only while it is still
        // pending.
        if (system.deviceOpening()) {
            EXPECT_EQ(system.output(), AudioOutputKind::Null);
        }
        updateUntilOpened(system);
        ASSERT_FALSE(system.deviceOpening());
        ASSERT_EQ(system.output(), AudioOutputKind::Device);
        EXPECT_GT(system.deviceSampleRate(), 0);
        EXPECT_TRUE(source.isPlaying());
        // The source that was playing before reaches the device once it is taken up.
        const auto bytesPerTenth =
            static_cast<std::uintmax_t>(system.deviceSampleRate()) * 2 * sizeof(float) / 10;
        // Waits for 0.3 s of output; at 48000 Hz a tenth is 38400 bytes, so 115200 are needed.
        ASSERT_TRUE(waitForFile(path, bytesPerTenth * 3));
        std::vector<float> all = readFloats(path, 0);
        // A low bound is enough here, because the file may begin with silence from before the
        // source was taken up.
        EXPECT_GT(audio_test::channelRms(all, 0), 0.1);
    }
}

TEST(AudioOutput, FailedBackgroundOpenIsOneWarningFromTheMainThread) {
    audio_test::LogCapture log;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        AudioSystem system(AudioOutputKind::Device, DeviceOpen::InBackground);
        AudioSource source(system);
        source.setClip(audio_test::silentClip(0.5));
        source.play();
        updateUntilOpened(system);
        EXPECT_EQ(system.output(), AudioOutputKind::Null);
        // The request is kept after the fallback, so callers can tell a failed device from a null
        // output chosen on purpose.
        EXPECT_EQ(system.requestedOutput(), AudioOutputKind::Device);
        for (int i = 0; i < 30; ++i) system.update(1.0f / 60);
        EXPECT_FALSE(source.isPlaying());
    }
    expectOneNoDeviceWarning(log);
}

TEST(AudioOutput, ClosingWhileTheDeviceStillOpensWaitsForIt) {
    audio_test::LogCapture log;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        // Each round destroys the system without a single update(), when the open may still be
        // running; repeating it gives that race several chances.
        for (int i = 0; i < 3; ++i) {
            AudioSystem system(AudioOutputKind::Device, DeviceOpen::InBackground);
            AudioSource source(system);
            source.setClip(audio_test::silentClip(0.5));
            source.play();
        }
    }
    // Whatever the open found, nothing was logged from a system that never ran a frame.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST(AudioOutput, DiskDeviceWritesTheMixAtTheRightVolumeAndMuteSilencesIt) {
    {
        DiskDriver disk("pondrel-audio");
        const std::filesystem::path& path = disk.path();
        AudioSystem system(AudioOutputKind::Device);
        ASSERT_EQ(system.output(), AudioOutputKind::Device);
        const int rate = system.deviceSampleRate();
        ASSERT_GT(rate, 0);
        // Stereo floats take 8 bytes a frame, so 48000 Hz makes 384000 bytes a second.
        const std::uintmax_t bytesPerSecond = static_cast<std::uintmax_t>(rate) * 2 * sizeof(float);

        AudioSource source(system);
        source.setGroup("SFX");
        source.setClip(audio_test::sineClip(440, 1.0f, 44100));
        source.setLoop(true);
        source.setVolume(0.5f);
        source.play();
        system.update(1.0f / 60);

        // Everything after the first sound is the loop at half volume.
        ASSERT_TRUE(waitForFile(path, bytesPerSecond * 3 / 10));
        std::vector<float> all = readFloats(path, 0);
        std::size_t first = 0;
        while (first < all.size() && all[first] == 0.0f) ++first;
        // The first non-zero sample may be a right one; stepping back to an even index keeps left
        // first, so 4001 becomes 4000.
        first -= first % 2;
        // Makes sure the range below is valid and leaves enough sound to measure once its start
        // has been skipped.
        ASSERT_LT(first + 4800, all.size());
        // Skips 960 floats, or 480 frames, so that a gain ramp at the start does not pull the RMS
        // down.
        std::vector<float> sound(all.begin() + static_cast<long>(first) + 960, all.end());
        EXPECT_NEAR(audio_test::channelRms(sound, 0), kSineRms * 0.5, 0.01);
        EXPECT_NEAR(audio_test::channelRms(sound, 1), kSineRms * 0.5, 0.01);

        system.mixer().transitionTo("Mute", 0);
        system.update(1.0f / 60);
        std::uintmax_t muteAt = std::filesystem::file_size(path);
        // Skip two device buffers that may have been mixed before the mute was published.
        std::uintmax_t settle = 2 * 4096 * 2 * sizeof(float);
        // The settling part is 65536 bytes, and a further fifth of a second must follow it so
        // there is output to measure.
        ASSERT_TRUE(waitForFile(path, muteAt + settle + bytesPerSecond / 5));
        std::vector<float> muted = readFloats(path, static_cast<std::size_t>(muteAt + settle));
        // Without a minimum size, an empty read could pass for silence.
        ASSERT_GT(muted.size(), 2000u);
        EXPECT_EQ(audio_test::channelRms(muted, 0), 0.0);
        EXPECT_TRUE(source.isPlaying());
    }
}

}  // namespace
