#pragma once
// Ogg Vorbis encoding of float PCM with libvorbisenc, for the engine decoder's tests.

#include <cstdint>
#include <span>
#include <vector>

namespace tools {

/// Interleaved float samples in [-1, 1] (mono or stereo) as an Ogg Vorbis file at VBR
/// `quality` (-0.1 .. 1.0). Throws std::runtime_error when the encoder refuses the format.
std::vector<std::uint8_t> encodeOggVorbis(std::span<const float> samples, int channels,
                                          int sampleRate, float quality);

}  // namespace tools
