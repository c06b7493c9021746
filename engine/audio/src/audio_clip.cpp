/*
 * Turns float samples, 16-bit samples, a stream or WAV bytes into an AudioClip, and turns clips
 * back into floats or a 16-bit WAV. The factories all go through shaped(), which refuses a bad
 * channel count or rate before any Data exists, so the readers can divide by either. A clip holds
 * its samples in one of three forms, told apart by `stream` and `sixteenBit`, and the readers
 * branch on these. A clip with no data reads as empty instead of failing.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine {
namespace {

// name() returns a reference, so a clip with no data needs a string that outlives the call.
const std::string kEmptyName;

/// A streamed clip's samples, played out once from its first frame.
std::vector<std::int16_t> playedOut(const AudioClip& clip) {
    // Sized in samples, not frames: 100 stereo frames need 200 values, read in a single call. A
    // clip of no frames never opens its stream.
    std::vector<std::int16_t> out(clip.frameCount() * static_cast<std::size_t>(clip.channels()));
    if (!out.empty()) clip.stream()->open(0)->read(out);
    return out;
}

// `count` is in samples over all channels, so 7 samples in stereo are refused because 7 % 2 is 1.
// The channel test must come first, since a count of 0 channels would make that remainder a
// division by zero.
void checkShape(const std::string& name, std::size_t count, int channels, int sampleRate) {
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(channels) +
                                    " channels (only 1 or 2 are supported)");
    }
    if (sampleRate <= 0) {
        throw std::invalid_argument("audio clip \"" + name + "\": sample rate " +
                                    std::to_string(sampleRate) + " is not positive");
    }
    if (count % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(count) +
                                    " samples do not make whole stereo frames");
    }
}

// Little-endian readers over a bounds-checked byte view.
struct Reader {
    std::span<const std::uint8_t> bytes;
    // Held by reference for the error messages, so the name must stay unmoved for as long as the
    // reader may fail.
    const std::string& name;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("WAV \"" + name + "\": " + what);
    }
    // Built from single bytes, so the result does not depend on the host's byte order or on
    // alignment: 44 AC 00 00 in hex gives 0xAC44, which is 44100.
    std::uint32_t u32(std::size_t at) const {
        if (at + 4 > bytes.size()) fail("truncated");
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
               std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
    }
    std::uint16_t u16(std::size_t at) const {
        if (at + 2 > bytes.size()) fail("truncated");
        return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    // Reading past the end gives false here instead of throwing, so input too short for a header
    // is reported as not being a RIFF/WAVE file.
    bool tag(std::size_t at, const char* id) const {
        return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, id, 4) == 0;
    }
};

// Integers are divided by half their range, which puts them in [-1, 1). `bits` must already be one
// of the sizes fromWav accepts, because the default case reads four bytes whatever the value.
float decodeSample(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                              std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
            float f;
            std::memcpy(&f, &u, 4);
            return f;
        }
        std::uint64_t u = 0;
        // Starts from the last byte, which is the most significant, so the bits come out right on
        // any host before memcpy reads them as a double.
        for (int i = 7; i >= 0; --i) u = u << 8 | p[i];
        double d;
        std::memcpy(&d, &u, 8);
        return static_cast<float>(d);
    }
    switch (bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that their sign bit lands in bit 31;
            // shifting back by 8 then extends the sign. FF FF FF becomes 0xFFFFFF00, which is
            // -256, and then -1.
            std::int32_t v = static_cast<std::int32_t>(
                std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24);
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        default: {
            std::int32_t v =
                static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                          std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
            // Divides in double because a float cannot hold every 32-bit integer; the value is
            // rounded just once, at the end.
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
    }
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putTag(std::vector<std::uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

}  // namespace

std::shared_ptr<AudioClip::Data> AudioClip::shaped(std::string name, std::size_t count,
                                                   int channels, int sampleRate) {
    // Checked before the name is moved away, because the messages quote it. A stream passes a
    // count of 0, so just its channels and rate are tested.
    checkShape(name, count, channels, sampleRate);
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->channels = channels;
    data->sampleRate = sampleRate;
    return data;
}

AudioClip AudioClip::fromSamples(std::string name, std::vector<float> samples, int channels,
                                 int sampleRate) {
    auto data = shaped(std::move(name), samples.size(), channels, sampleRate);
    data->samples = std::move(samples);
    return AudioClip(std::move(data));
}

AudioClip AudioClip::fromInt16(std::string name, std::span<const std::int16_t> samples,
                               int channels, int sampleRate) {
    // Widens to floats, so the clip made here is a float clip; fromPcm16 is the one that keeps the
    // 16-bit samples. 16384 becomes 0.5 and -32768 becomes -1.
    std::vector<float> f(samples.size());
    std::transform(samples.begin(), samples.end(), f.begin(),
                   [](std::int16_t s) { return s / 32768.0f; });
    return fromSamples(std::move(name), std::move(f), channels, sampleRate);
}

AudioClip AudioClip::fromPcm16(std::string name, std::vector<std::int16_t> samples, int channels,
                               int sampleRate) {
    auto data = shaped(std::move(name), samples.size(), channels, sampleRate);
    // The form is marked by this flag and not by pcm16 having content, so a 16-bit clip with no
    // samples is still told apart from a float one.
    data->sixteenBit = true;
    data->pcm16 = std::move(samples);
    return AudioClip(std::move(data));
}

AudioClip AudioClip::fromStream(std::string name, std::shared_ptr<const ClipStream> stream,
                                std::size_t frames, int channels, int sampleRate) {
    auto data = shaped(std::move(name), 0, channels, sampleRate);
    // Quotes data->name because `name` was moved from on the line before.
    if (!stream) throw std::invalid_argument("audio clip \"" + data->name + "\": no stream");
    data->stream = std::move(stream);
    // The length is the caller's word, not asked of the stream; frameCount() reports it and
    // playedOut() sizes its buffer by it.
    data->streamFrames = frames;
    return AudioClip(std::move(data));
}

// Walks the chunks until the first "data" chunk, skipping the ones it does not know, then checks
// the format and decodes everything to floats. Malformed or unsupported input throws with the
// clip's name in the message.
AudioClip AudioClip::fromWav(std::string name, std::span<const std::uint8_t> bytes) {
    Reader r{bytes, name};
    if (!r.tag(0, "RIFF") || !r.tag(8, "WAVE")) r.fail("not a RIFF/WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::span<const std::uint8_t> pcm;
    bool haveData = false;
    // The first chunk follows the 12 bytes of "RIFF", size and "WAVE". The size stored there is
    // not compared with the real length.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = r.u32(at + 4);
        std::size_t body = at + 8;
        if (r.tag(at, "fmt ")) {
            if (size < 16) r.fail("fmt chunk too short");
            format = r.u16(body);
            channels = r.u16(body + 2);
            rate = static_cast<int>(r.u32(body + 4));
            bits = r.u16(body + 14);
            // The extensible format keeps the real encoding in its sub-format, so it replaces
            // 0xFFFE here, before the encoding test after the loop.
            if (format == 0xFFFE) {
                if (size < 40) r.fail("extensible fmt chunk too short");
                format = r.u16(body + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (r.tag(at, "data")) {
            if (!haveFormat) r.fail("data chunk before fmt chunk");
            // A data size that runs past the input is cut to what is there, so a truncated file
            // keeps its start: body 44 and size 1000 in 544 bytes give 500 bytes. The loop
            // condition guarantees that `body` is not past the end.
            std::size_t end = std::min<std::size_t>(body + size, bytes.size());
            pcm = bytes.subspan(body, end - body);
            haveData = true;
            break;
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a 5-byte chunk
        // at 12 has its body at 20, and the next chunk is at 26.
        at = body + size + (size & 1);
    }
    if (!haveFormat) r.fail("no fmt chunk");
    if (!haveData) r.fail("no data chunk");
    bool isFloat = format == 3;
    if (format != 1 && !isFloat) r.fail("unsupported encoding " + std::to_string(format));
    bool bitsOk = isFloat ? (bits == 32 || bits == 64)
                          : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!bitsOk) r.fail("unsupported sample size " + std::to_string(bits) + " bits");
    if (channels != 1 && channels != 2) {
        r.fail(std::to_string(channels) + " channels (only 1 or 2 are supported)");
    }
    // A stored rate of 2^31 or more became negative in the cast to int and is refused here as
    // well.
    if (rate <= 0) r.fail("sample rate is zero");
    std::size_t frameBytes =
        static_cast<std::size_t>(bits / 8) * static_cast<std::size_t>(channels);
    // Rounds down, so an incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames.
    std::size_t frames = pcm.size() / frameBytes;
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            decodeSample(pcm.data() + i * static_cast<std::size_t>(bits / 8), bits, isFloat);
    }
    return fromSamples(std::move(name), std::move(samples), channels, rate);
}

std::vector<std::uint8_t> AudioClip::toWav16() const {
    const std::size_t count = frameCount() * static_cast<std::size_t>(channels());
    std::uint32_t dataBytes = static_cast<std::uint32_t>(count * 2);
    std::uint16_t ch = static_cast<std::uint16_t>(channels());
    std::uint32_t rate = static_cast<std::uint32_t>(std::max(sampleRate(), 1));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own field: 36 more header bytes and the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, ch);
    put32(out, rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(out, rate * ch * 2);
    put16(out, static_cast<std::uint16_t>(ch * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    // 16-bit and streamed samples are written as they are, with no trip through floats that could
    // round them.
    if (is16Bit()) {
        for (std::int16_t v : pcm16()) put16(out, static_cast<std::uint16_t>(v));
        return out;
    }
    if (isStreamed()) {
        for (std::int16_t v : playedOut(*this)) put16(out, static_cast<std::uint16_t>(v));
        return out;
    }
    for (float f : samples()) {
        // Same scale as decoding (x / 32768), so a round trip is exact to half a step.
        long v = std::clamp(std::lround(f * 32768.0f), -32768L, 32767L);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

const std::string& AudioClip::name() const {
    return data_ ? data_->name : kEmptyName;
}

std::size_t AudioClip::frameCount() const {
    if (!data_) return 0;
    // The stream is tested first because its clip leaves both sample vectors empty, and counting
    // those would give 0.
    if (data_->stream) return data_->streamFrames;
    const std::size_t count = data_->sixteenBit ? data_->pcm16.size() : data_->samples.size();
    return count / static_cast<std::size_t>(data_->channels);
}

double AudioClip::lengthSeconds() const {
    return data_ ? static_cast<double>(frameCount()) / data_->sampleRate : 0.0;
}

// Views the stored floats without copying, which is why the other two forms throw: they have no
// floats in memory to point at. decoded() accepts all three.
std::span<const float> AudioClip::samples() const {
    if (!data_) return {};
    if (data_->sixteenBit || data_->stream) {
        throw std::logic_error("audio clip \"" + data_->name + "\" holds " +
                               (data_->stream ? "streamed" : "16-bit") +
                               " samples: read pcm16() or decoded()");
    }
    return data_->samples;
}

// Unlike samples(), this does not throw for the wrong form; float and streamed clips give an empty
// span.
std::span<const std::int16_t> AudioClip::pcm16() const {
    return data_ ? std::span<const std::int16_t>(data_->pcm16) : std::span<const std::int16_t>();
}

std::vector<float> AudioClip::decoded() const {
    if (!is16Bit() && !isStreamed()) return {samples().begin(), samples().end()};
    // Keeps the played-out samples alive while `pcm` views them; a 16-bit clip is viewed in place
    // instead.
    const std::vector<std::int16_t> streamed =
        isStreamed() ? playedOut(*this) : std::vector<std::int16_t>();
    std::span<const std::int16_t> pcm =
        isStreamed() ? std::span<const std::int16_t>(streamed) : pcm16();
    std::vector<float> out(pcm.size());
    std::transform(pcm.begin(), pcm.end(), out.begin(),
                   [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return out;
}

}  // namespace engine
