/*
 * Checks that audio clips built from floats, 16-bit integers, streams and WAV bytes report the
 * right shape and sample values, and that bad input is refused with an error naming the clip. Each
 * test makes its own clips, so none depends on another. The expected exception type tells the kind
 * of mistake: invalid_argument for a bad shape or stream, logic_error for asking a clip for a
 * float view it does not have, runtime_error for a broken WAV. The WAV tests use both the clip's
 * own writer and files put together byte by byte, which reach encodings and faults the 16-bit
 * writer does not cover.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "test_support.h"

using engine::AudioClip;

namespace {

// The sample count covers all channels together, so 44100 stereo samples are 22050 frames, which
// at 44100 frames a second last 0.5 seconds. Zero samples with a valid shape are accepted and last
// 0 seconds.
TEST(AudioClip, LengthIsFramesOverRate) {
    struct Case {
        int channels, rate;
        std::size_t samples;
        std::size_t frames;
        double seconds;
    };
    const Case cases[] = {
        {1, 44100, 44100, 44100, 1.0},
        {2, 44100, 44100, 22050, 0.5},
        {1, 22050, 5512, 5512, 5512.0 / 22050},
        {2, 48000, 96000 * 3, 144000, 3.0},
        {1, 8000, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        AudioClip clip =
            AudioClip::fromSamples("c", std::vector<float>(c.samples), c.channels, c.rate);
        EXPECT_EQ(clip.frameCount(), c.frames) << c.channels << "ch " << c.rate;
        EXPECT_DOUBLE_EQ(clip.lengthSeconds(), c.seconds);
        EXPECT_FLOAT_EQ(clip.length(), static_cast<float>(c.seconds));
        EXPECT_EQ(clip.channels(), c.channels);
        EXPECT_EQ(clip.sampleRate(), c.rate);
    }
}

TEST(AudioClip, EmptyClipHasNoLengthAndNoName) {
    AudioClip clip;
    EXPECT_TRUE(clip.empty());
    EXPECT_EQ(clip.length(), 0.0f);
    EXPECT_EQ(clip.frameCount(), 0u);
    EXPECT_EQ(clip.name(), "");
    EXPECT_TRUE(clip.samples().empty());
}

// Equality goes by shared data, not by content: the third clip has the same name, samples and
// shape as the first and still differs from it.
TEST(AudioClip, CopiesShareDataAndCompareEqual) {
    AudioClip a = AudioClip::fromSamples("a", {0.1f, 0.2f}, 1, 100);
    AudioClip b = a;
    AudioClip c = AudioClip::fromSamples("a", {0.1f, 0.2f}, 1, 100);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.samples().data(), b.samples().data());
    EXPECT_FALSE(a == c);
}

TEST(AudioClip, BadShapesAreRejectedNamingTheClip) {
    struct Case {
        std::size_t samples;
        int channels, rate;
        const char* what;
    };
    // Each row breaks one rule and leaves the rest valid. In the last, 5 samples over 2 channels
    // leave half a frame at the end.
    const Case cases[] = {
        {4, 3, 44100, "3 channels"},
        {4, 0, 44100, "0 channels"},
        {4, 1, 0, "sample rate 0"},
        {5, 2, 44100, "whole stereo frames"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::fromSamples("boom", std::vector<float>(c.samples), c.channels, c.rate);
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::strstr(e.what(), "\"boom\""), nullptr) << e.what();
            EXPECT_NE(std::strstr(e.what(), c.what), nullptr) << e.what();
        }
    }
}

TEST(AudioClip, StreamedClipsNeedAStreamAndAShape) {
    // A stream that plays a rising count, so what a reader makes can be told apart.
    class Counting final : public engine::ClipStream {
      public:
        // The clip is mono, so a frame number is also a sample number and the reader can start its
        // count there.
        std::unique_ptr<engine::ClipStreamReader> open(std::size_t frame) const override {
            class Reader final : public engine::ClipStreamReader {
              public:
                explicit Reader(std::size_t at) : at_(at) {}
                void read(std::span<std::int16_t> out) override {
                    // The position outlives the call, so reading in several pieces gives the same
                    // values as reading in one: 0, 1, 2, 3, 0 and so on. The reader itself never
                    // ends; the frame count given to the clip sets the length.
                    for (std::int16_t& s : out) s = static_cast<std::int16_t>(at_++ % 4);
                }

              private:
                std::size_t at_;
            };
            return std::make_unique<Reader>(frame);
        }
    };
    const auto stream = std::make_shared<const Counting>();
    const AudioClip clip = AudioClip::fromStream("count", stream, 6, 1, 8000);
    EXPECT_TRUE(clip.isStreamed());
    EXPECT_EQ(clip.stream(), stream.get());
    EXPECT_EQ(clip.frameCount(), 6u);
    EXPECT_DOUBLE_EQ(clip.lengthSeconds(), 6.0 / 8000);
    // Six frames of the count, 0 1 2 3 0 1, each divided by 32768. A wrong start, length or scale
    // would show here.
    EXPECT_EQ(clip.decoded(),
              (std::vector<float>{0, 1 / 32768.0f, 2 / 32768.0f, 3 / 32768.0f, 0, 1 / 32768.0f}));
    // A streamed clip has no float buffer to hand out as a view, so the call throws; decoded()
    // makes a new vector instead.
    EXPECT_THROW((void)clip.samples(), std::logic_error);
    struct Case {
        bool withStream;
        int channels, rate;
        const char* what;
    };
    for (const Case& c : {Case{false, 1, 8000, "no stream"}, Case{true, 3, 8000, "3 channels"},
                          Case{true, 1, 0, "sample rate 0"}}) {
        try {
            AudioClip::fromStream("music", c.withStream ? stream : nullptr, 6, c.channels, c.rate);
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::strstr(e.what(), "\"music\""), nullptr) << e.what();
            EXPECT_NE(std::strstr(e.what(), c.what), nullptr) << e.what();
        }
    }
}

// Integers are divided by 32768, so 16384 gives 0.5 and -32768 gives exactly -1. The largest,
// 32767, ends just short of 1 at about 0.99997, hence the tolerance. Four values over 2 channels
// make 2 frames.
TEST(AudioClip, Int16SamplesBecomeUnitFloats) {
    const std::int16_t raw[] = {0, 16384, -32768, 32767};
    AudioClip clip = AudioClip::fromInt16("i16", raw, 2, 8000);
    ASSERT_EQ(clip.frameCount(), 2u);
    auto s = clip.samples();
    EXPECT_FLOAT_EQ(s[0], 0.0f);
    EXPECT_FLOAT_EQ(s[1], 0.5f);
    EXPECT_FLOAT_EQ(s[2], -1.0f);
    EXPECT_NEAR(s[3], 1.0f, 1e-4);
}

// Unlike fromInt16, which yields a clip with float samples, fromPcm16 keeps the integers, and
// copies share that one buffer.
TEST(AudioClip, SixteenBitClipsKeepTheirSamplesAsGiven) {
    const std::vector<std::int16_t> raw = {0, 16384, -32768, 32767, -1, 7};
    AudioClip clip = AudioClip::fromPcm16("pcm", raw, 2, 8000);
    ASSERT_TRUE(clip.is16Bit());
    EXPECT_EQ(clip.frameCount(), 3u);
    EXPECT_DOUBLE_EQ(clip.lengthSeconds(), 3.0 / 8000);
    EXPECT_FALSE(clip.empty());
    EXPECT_TRUE(std::ranges::equal(clip.pcm16(), raw));
    AudioClip copy = clip;
    EXPECT_EQ(copy.pcm16().data(), clip.pcm16().data());
    // Read on the scale 16-bit files decode to.
    const std::vector<float> f = clip.decoded();
    ASSERT_EQ(f.size(), raw.size());
    // Exact comparison works because a 16-bit integer divided by a power of two fits a float
    // without rounding.
    EXPECT_EQ(f[1], 0.5f);
    EXPECT_EQ(f[2], -1.0f);
    EXPECT_EQ(f[4], -1.0f / 32768);
    // Float views of it are a mistake that says so; float clips have no 16-bit view.
    EXPECT_THROW((void)clip.samples(), std::logic_error);
    AudioClip floats = AudioClip::fromSamples("f", {0.25f, -0.5f}, 1, 8000);
    EXPECT_FALSE(floats.is16Bit());
    EXPECT_TRUE(floats.pcm16().empty());
    EXPECT_EQ(floats.decoded(), (std::vector<float>{0.25f, -0.5f}));
    // Written out and read back exactly; an empty one is empty.
    AudioClip back = AudioClip::fromWav("pcm", clip.toWav16());
    // Equality without a tolerance: writing a 16-bit clip to a 16-bit WAV must not rescale or
    // round its samples.
    EXPECT_EQ(back.decoded(), f);
    EXPECT_TRUE(AudioClip::fromPcm16("none", {}, 1, 8000).empty());
    EXPECT_THROW(AudioClip::fromPcm16("odd", {1, 2, 3}, 2, 8000), std::invalid_argument);
}

// Float samples are rounded to 16 bits on the way out, so each may come back up to about one step,
// 1/32767, away. The 0.9 factor keeps the sine below full scale, so clipping plays no part. As
// stereo, the 200 samples are 100 frames.
TEST(AudioClip, Wav16RoundTripKeepsShapeAndSamples) {
    for (int channels : {1, 2}) {
        std::vector<float> samples;
        for (int i = 0; i < 200; ++i) samples.push_back(std::sin(i * 0.1f) * 0.9f);
        AudioClip clip = AudioClip::fromSamples("rt", samples, channels, 22050);
        AudioClip back = AudioClip::fromWav("rt", clip.toWav16());
        ASSERT_EQ(back.channels(), channels);
        ASSERT_EQ(back.sampleRate(), 22050);
        ASSERT_EQ(back.frameCount(), clip.frameCount());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_NEAR(back.samples()[i], samples[i], 1.0 / 32767 + 1e-6) << i;
        }
    }
}

// Builds a WAV by hand: fmt with the given fields, optional extra chunk, then data bytes.
std::vector<std::uint8_t> wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
                              std::uint16_t bits, std::vector<std::uint8_t> data,
                              bool extensible = false, bool oddChunk = false) {
    std::vector<std::uint8_t> out;
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    // Low byte first, as WAV stores its numbers.
    auto u16 = [&](std::uint32_t v) {
        out.push_back(v & 0xff);
        out.push_back((v >> 8) & 0xff);
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    tag("RIFF");
    u32(0);  // readers must not depend on the RIFF size
    tag("WAVE");
    if (oddChunk) {
        tag("LIST");
        // The size counts the 3 real bytes and not the pad. A reader that skips only 3 would look
        // for the next chunk one byte too early and miss fmt.
        u32(3);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    tag("fmt ");
    // The extensible form adds 24 bytes to the plain 16: a 2-byte size field and the 22 bytes it
    // announces, which are valid bits (2), channel mask (4) and sub-format (16).
    u32(extensible ? 40 : 16);
    // 0xFFFE says that the real format code is further on, in the first two bytes of the
    // sub-format.
    u16(extensible ? 0xFFFE : format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(channels * bits / 8);
    u16(bits);
    if (extensible) {
        u16(22);
        u16(bits);
        u32(0);
        u16(format);
        for (int i = 0; i < 14; ++i) out.push_back(0);
    }
    // The data chunk comes last, so with no data the file ends in its 8-byte header, which the
    // missing-chunk case below cuts off.
    tag("data");
    u32(static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(AudioClip, WavEncodingsDecodeToTheSameValues) {
    // The float32 case needs the raw bits of the two values, copied out with memcpy because
    // reading a float through an integer pointer is undefined.
    float half = 0.5f, neg = -0.25f;
    std::uint32_t fh, fn;
    std::memcpy(&fh, &half, 4);
    std::memcpy(&fn, &neg, 4);
    auto le32 = [](std::uint32_t v) {
        return std::vector<std::uint8_t>{std::uint8_t(v), std::uint8_t(v >> 8),
                                         std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    };
    auto cat = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
    };
    // Every row holds 0.5 and then -0.25. 8-bit samples are unsigned around 128: (192 - 128) / 128
    // = 0.5 and (96 - 128) / 128 = -0.25. The wider ones are signed and little-endian: bytes 00 40
    // are 0x4000, 16384 / 32768 = 0.5, and 00 E0 are -8192, giving -0.25.
    const Case cases[] = {
        {"pcm8", wav(1, 1, 8000, 8, {192, 96})},
        {"pcm16", wav(1, 1, 8000, 16, {0x00, 0x40, 0x00, 0xE0})},
        {"pcm24", wav(1, 1, 8000, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0})},
        {"pcm32", wav(1, 1, 8000, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xE0})},
        {"float32", wav(3, 1, 8000, 32, cat(le32(fh), le32(fn)))},
        {"extensible pcm16", wav(1, 1, 8000, 16, {0x00, 0x40, 0x00, 0xE0}, true)},
        {"odd chunk before fmt", wav(1, 1, 8000, 16, {0x00, 0x40, 0x00, 0xE0}, false, true)},
    };
    for (const Case& c : cases) {
        AudioClip clip = AudioClip::fromWav(c.what, c.file);
        ASSERT_EQ(clip.frameCount(), 2u) << c.what;
        EXPECT_EQ(clip.sampleRate(), 8000) << c.what;
        EXPECT_NEAR(clip.samples()[0], 0.5f, 1e-6) << c.what;
        EXPECT_NEAR(clip.samples()[1], -0.25f, 1e-6) << c.what;
    }
}

TEST(AudioClip, BrokenWavsFailNamingTheClipAndTheFault) {
    std::vector<std::uint8_t> noData = wav(1, 1, 8000, 16, {});
    noData.resize(noData.size() - 8);  // drop the data chunk header
    // Its fmt chunk declares 4 bytes, enough for the format and channel count but not for the rate
    // and sample size.
    std::vector<std::uint8_t> shortFmt = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                          'f', 'm', 't', ' ', 4, 0, 0, 0, 1,   0,   1,   0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    // Each file fails for the one reason in its message. The surround row carries 12 bytes, a
    // whole frame of six 16-bit samples, so only the channel count can be at fault.
    const Case cases[] = {
        {"not riff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE"},
        {"empty", {}, "not a RIFF/WAVE"},
        {"short fmt", shortFmt, "fmt chunk too short"},
        {"no data", noData, "no data chunk"},
        {"adpcm", wav(2, 1, 8000, 4, {0, 0}), "unsupported encoding 2"},
        {"12 bit", wav(1, 1, 8000, 12, {0, 0}), "unsupported sample size 12"},
        {"surround", wav(1, 6, 8000, 16, std::vector<std::uint8_t>(12)), "6 channels"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::fromWav("assets/x.wav", c.file);
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const std::runtime_error& e) {
            // A bad channel count must also arrive here as a runtime_error, though fromSamples
            // reports it as invalid_argument, which this handler would not catch.
            EXPECT_NE(std::strstr(e.what(), "assets/x.wav"), nullptr) << e.what();
            EXPECT_NE(std::strstr(e.what(), c.message), nullptr) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
