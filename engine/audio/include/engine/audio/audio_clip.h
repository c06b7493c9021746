#pragma once
/// A piece of sound: immutable PCM samples shared by every copy of the clip, so clips pass by
/// value and a source, the mixer and the device thread can hold the same data safely. The
/// samples are kept as 32-bit floats, or as 16-bit integers for long clips, which halves their
/// memory and is heard the same. A streamed clip (music made by code) keeps no samples at all:
/// its ClipStream makes them as they are played.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Plays a streamed clip's samples out in order from some frame on, as 16-bit samples (read as
/// s / 32768), interleaved when stereo. After the last frame it goes on from the first, as a
/// loop plays. Used by one thread at a time: the audio output's, once it is handed over.
class ClipStreamReader {
  public:
    virtual ~ClipStreamReader() = default;
    /// Writes the next out.size() / channels frames. Never allocates (it runs on the audio
    /// thread).
    virtual void read(std::span<std::int16_t> out) = 0;
};

/// What a streamed clip's samples are made from. Shared and immutable, like a clip's samples.
class ClipStream {
  public:
    virtual ~ClipStream() = default;
    /// A reader whose first frame is `frame` (below the clip's frame count). May allocate and
    /// take a while: made on the main thread when a voice starts, never on the audio thread.
    virtual std::unique_ptr<ClipStreamReader> open(std::size_t frame) const = 0;
};

class AudioClip {
  public:
    /// An empty clip: no samples, length 0, plays nothing.
    AudioClip() = default;

    /// Float samples in [-1, 1], interleaved when stereo. Throws std::invalid_argument naming
    /// the clip when channels is not 1 or 2, the rate is not positive or the count is ragged.
    static AudioClip fromSamples(std::string name, std::vector<float> samples, int channels,
                                 int sampleRate);
    /// 16-bit samples, interleaved when stereo; converted to float once here.
    static AudioClip fromInt16(std::string name, std::span<const std::int16_t> samples,
                               int channels, int sampleRate);
    /// 16-bit samples, interleaved when stereo, kept as they are (read as s / 32768). Throws as
    /// fromSamples does.
    static AudioClip fromPcm16(std::string name, std::vector<std::int16_t> samples, int channels,
                               int sampleRate);
    /// A clip of `frames` frames whose samples `stream` makes as they are played; nothing is
    /// kept. Throws as fromSamples does, and std::invalid_argument when the stream is null.
    static AudioClip fromStream(std::string name, std::shared_ptr<const ClipStream> stream,
                                std::size_t frames, int channels, int sampleRate);
    /// Decodes a RIFF/WAVE file held in memory: PCM 8, 16, 24 or 32 bit, or 32/64-bit float,
    /// mono or stereo. Throws std::runtime_error naming the clip and what is wrong.
    static AudioClip fromWav(std::string name, std::span<const std::uint8_t> bytes);

    /// Decodes an Ogg Vorbis file held in memory, mono or stereo. Throws std::runtime_error
    /// naming the clip when the bytes are not one.
    static AudioClip fromOggVorbis(std::string name, std::span<const std::uint8_t> bytes);
    /// Reads a ".wav" or ".ogg" file, chosen by its extension; the clip takes the file's stem as
    /// its name. Throws std::runtime_error naming the path when it cannot be read or decoded.
    static AudioClip load(const std::filesystem::path& path);

    /// A 16-bit PCM WAV of this clip (for saving, listening and round trips).
    std::vector<std::uint8_t> toWav16() const;

    bool empty() const { return frameCount() == 0; }
    const std::string& name() const;
    int channels() const { return data_ ? data_->channels : 1; }
    int sampleRate() const { return data_ ? data_->sampleRate : 0; }
    /// Sample frames (one sample per channel each).
    std::size_t frameCount() const;
    /// Length in seconds: frameCount / sampleRate.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const;
    /// Whether the samples are kept as 16-bit integers (pcm16()) rather than floats (samples()).
    bool is16Bit() const { return data_ && data_->sixteenBit; }
    /// Whether the samples are made as they are played (stream()) rather than kept.
    bool isStreamed() const { return data_ && data_->stream; }
    /// The stream of a streamed clip, else null.
    const ClipStream* stream() const { return data_ ? data_->stream.get() : nullptr; }
    /// Interleaved float samples; valid while any copy of the clip lives. Throws
    /// std::logic_error for a 16-bit or streamed clip (read pcm16() or decoded()).
    std::span<const float> samples() const;
    /// Interleaved 16-bit samples of a 16-bit clip, else empty (a streamed clip too); valid
    /// while any copy lives.
    std::span<const std::int16_t> pcm16() const;
    /// A copy of the interleaved samples as floats, whatever they are kept as (a streamed
    /// clip is played out once from its start).
    std::vector<float> decoded() const;

    /// Two clips are the same when they share their sample data.
    bool operator==(const AudioClip& other) const { return data_ == other.data_; }

  private:
    struct Data {
        std::string name;
        int channels = 1;
        int sampleRate = 0;
        bool sixteenBit = false;
        std::vector<float> samples;
        std::vector<std::int16_t> pcm16;
        std::shared_ptr<const ClipStream> stream;
        std::size_t streamFrames = 0;
    };
    explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    /// A clip's data with its shape checked (`count` values over `channels`), samples to come.
    static std::shared_ptr<Data> shaped(std::string name, std::size_t count, int channels,
                                        int sampleRate);

    std::shared_ptr<const Data> data_;
};

}  // namespace engine
