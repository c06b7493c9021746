// Music encoded to Ogg Vorbis comes back through the engine's decoder as the same sound.

#include "ogg_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_load.h"
#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace {

// Two seconds of a stereo chord, distinct per channel.
std::vector<float> chord(int rate) {
    // Samples are interleaved, one per channel in turn: at 44100 Hz the loop makes 88200 frames,
    // so 176400 floats. The two pitches differ so that swapped or merged channels show up in
    // rmsError.
    std::vector<float> s;
    for (int i = 0; i < 2 * rate; ++i) {
        const double t = static_cast<double>(i) / rate;
        s.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * t)));
        s.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * 660 * t)));
    }
    return s;
}

// Walks by the length of a, so b must be at least as long; an empty a would give 0/0, which is
// NaN.
double rmsError(std::span<const float> a, std::span<const float> b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / static_cast<double>(a.size()));
}

TEST(OggVorbis, RoundTripKeepsLengthChannelsRateAndTheWave) {
    const std::vector<float> pcm = chord(44100);
    const auto bytes = tools::encodeOggVorbis(pcm, 2, 44100, 0.4f);
    // The PCM is 176400 floats of 4 bytes, 705600 bytes, so the stream must stay under 70560.
    EXPECT_LT(bytes.size(), pcm.size() * sizeof(float) / 10);  // compressed well
    const engine::AudioClip clip = engine::AudioClip::fromOggVorbis("chord", bytes);
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.sampleRate(), 44100);
    // Stops the test on a mismatch, since rmsError below indexes pcm by the clip's sample count.
    ASSERT_EQ(clip.frameCount(), pcm.size() / 2);
    // A sine of amplitude 0.3 has an RMS of about 0.21, so this allows an error of roughly 5%.
    EXPECT_LT(rmsError(clip.samples(), pcm), 0.01);
    // The same music gives the same file.
    EXPECT_EQ(tools::encodeOggVorbis(pcm, 2, 44100, 0.4f), bytes);
}

TEST(OggVorbis, NotAVorbisStreamIsAnErrorNamingTheClip) {
    // Begins with the real Ogg page marker but ends long before a page header is complete, so a
    // check of the marker alone would let it through. The loop also tries an empty stream.
    const std::vector<std::uint8_t> junk = {'O', 'g', 'g', 'S', 1, 2, 3};
    for (std::span<const std::uint8_t> bytes :
         {std::span<const std::uint8_t>(junk), std::span<const std::uint8_t>()}) {
        try {
            engine::AudioClip::fromOggVorbis("menu", bytes);
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"menu\""), std::string::npos) << e.what();
        }
    }
    // Three samples cannot be split into whole stereo frames.
    EXPECT_THROW(tools::encodeOggVorbis(std::vector<float>(3), 2, 44100, 0.4f), std::runtime_error);
}

class ClipFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = pondrel_test::makeTempFolder("pondrel-clips");
        engine::Log::setStderrEnabled(false);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        engine::Log::setStderrEnabled(true);
    }
    std::filesystem::path write(const std::string& name, std::span<const std::uint8_t> bytes) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return dir_ / name;
    }
    std::filesystem::path dir_;
};

TEST_F(ClipFiles, LoadChoosesTheDecoderByExtensionInTheBackground) {
    const std::vector<float> pcm = chord(22050);
    const auto ogg = write("loop.ogg", tools::encodeOggVorbis(pcm, 2, 22050, 0.4f));
    const auto wav = write(
        "beep.wav", engine::AudioClip::fromSamples("beep", {0.f, 0.5f, -0.5f}, 1, 8000).toWav16());
    EXPECT_EQ(engine::AudioClip::load(ogg).name(), "loop");
    EXPECT_EQ(engine::AudioClip::load(wav).frameCount(), 3u);

    engine::ClipLoad load(ogg);
    const engine::AudioClip* clip = load.wait();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), pcm.size() / 2);
    EXPECT_EQ(load.tryGet(), clip);  // kept once collected
}

TEST_F(ClipFiles, AFailedLoadNamesTheFileAndStaysEmpty) {
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    struct Case {
        std::filesystem::path path;
        std::string expected;
    };
    // The list is built before the first pass, so both junk files exist by then and just
    // missing.ogg is absent. bad.ogg and tune.mp3 hold the same bytes, so their differing errors
    // come from the name.
    for (const Case& c :
         {Case{dir_ / "missing.ogg", "cannot read"}, Case{write("bad.ogg", junk), "bad.ogg"},
          Case{write("tune.mp3", junk), "unknown kind"}}) {
        EXPECT_THROW(engine::AudioClip::load(c.path), std::runtime_error);
        // The failure that load throws directly must arrive here as a null clip plus an error
        // text.
        engine::ClipLoad load(c.path);
        EXPECT_EQ(load.wait(), nullptr);
        EXPECT_NE(load.error().find(c.expected), std::string::npos) << load.error();
        EXPECT_EQ(load.tryGet(), nullptr);
    }
}

}  // namespace
