// Ogg Vorbis decoding (stb_vorbis) and reading clip files by their extension.

// Declarations only: the decoder itself comes from libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {

struct VorbisClose {
    // Lets the unique_ptr close the decoder on every way out, including the throws below.
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

AudioClip AudioClip::fromOggVorbis(std::string name, std::span<const std::uint8_t> bytes) {
    // The decoder takes its length as an int, so larger input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw std::runtime_error("Ogg Vorbis \"" + name + "\": no data");
    }
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisClose> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis) {
        throw std::runtime_error("Ogg Vorbis \"" + name + "\": not a Vorbis stream (error " +
                                 std::to_string(error) + ")");
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    const int channels = info.channels;
    if (channels != 1 && channels != 2) {
        throw std::runtime_error("Ogg Vorbis \"" + name + "\": " + std::to_string(channels) +
                                 " channels (only 1 or 2 are supported)");
    }
    std::vector<float> samples;
    const unsigned int frames = stb_vorbis_stream_length_in_samples(vorbis.get());
    // The stated length only sizes the allocation; the loop below decides how much is really read.
    samples.reserve(static_cast<std::size_t>(frames) * channels);
    std::vector<float> chunk(4096 * static_cast<std::size_t>(channels));
    for (;;) {
        // Takes the buffer size in floats but returns frames per channel: in stereo the buffer
        // holds 8192 floats, and a result of 1000 means 2000 of them are filled.
        const int got = stb_vorbis_get_samples_float_interleaved(
            vorbis.get(), channels, chunk.data(), static_cast<int>(chunk.size()));
        if (got <= 0) break;
        samples.insert(samples.end(), chunk.begin(),
                       chunk.begin() + static_cast<std::ptrdiff_t>(got) * channels);
    }
    if (samples.empty()) throw std::runtime_error("Ogg Vorbis \"" + name + "\": no samples");
    return fromSamples(std::move(name), std::move(samples), channels,
                       static_cast<int>(info.sample_rate));
}

// Reads the whole file and then picks the decoder by extension, which must be lower case. The clip
// is named after the file without folder or extension, so "sounds/jump.wav" becomes "jump".
// Decoder errors are thrown again with the path in front.
AudioClip AudioClip::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read sound file '" + path.string() + "'");
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const std::string ext = path.extension().string();
    try {
        if (ext == ".ogg") return fromOggVorbis(path.stem().string(), bytes);
        if (ext == ".wav") return fromWav(path.stem().string(), bytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("sound file '" + path.string() + "': " + e.what());
    }
    throw std::runtime_error("sound file '" + path.string() +
                             "': unknown kind (expected .wav or .ogg)");
}

}  // namespace engine
