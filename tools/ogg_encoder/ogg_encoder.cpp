/*
 * Encodes interleaved float PCM into a complete Ogg Vorbis file held in memory. Samples go into
 * libvorbis in chunks, come back as blocks, then packets, which libogg gathers into pages that are
 * appended to the output. The three header packets must enter the stream before any audio, and a
 * zero-length write tells the encoder that the input has ended. One Encoder object owns the
 * library state, so it is also cleared when an exception leaves the function.
 */
#include "ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tools {

namespace {

// libvorbis's state structs, cleared in reverse order of set-up.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Stays false until dsp, block and stream are all set up. If the encoder refuses the format,
    // the destructor then clears only info and comment.
    bool dspReady = false;
    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (dspReady) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would share the libraries' allocations, and both destructors would free them.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// The page points into memory owned by the ogg stream, so its bytes are copied out before the
// stream is used again.
void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> encodeOggVorbis(std::span<const float> samples, int channels,
                                          int sampleRate, float quality) {
    // The channel test comes first, so the modulo is never reached with zero channels. The modulo
    // itself rejects input that ends partway through a frame.
    if (channels < 1 || channels > 2 || sampleRate <= 0 || samples.size() % channels != 0) {
        throw std::runtime_error("Ogg Vorbis: unusable format (" + std::to_string(channels) +
                                 " channels at " + std::to_string(sampleRate) + " Hz)");
    }
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, sampleRate, quality) != 0) {
        throw std::runtime_error("Ogg Vorbis: the encoder refuses " + std::to_string(channels) +
                                 " channels at " + std::to_string(sampleRate) + " Hz");
    }
    vorbis_comment_add_tag(&e.comment, "ENCODER", "pondrel_tools");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, 1);  // fixed serial: the same music gives the same bytes
    e.dspReady = true;

    std::vector<std::uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    // Flushing forces the headers out even though they don't fill a page, so audio starts on a
    // fresh page as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) append(out, page);

    const std::size_t frames = samples.size() / channels;
    constexpr std::size_t kChunk = 4096;
    bool eos = false;
    // Ends on eos, not on the frame count, because one more pass is needed after the last samples.
    // For 10000 frames the passes take 4096, 4096, 1808 and then 0; empty input goes straight to
    // the 0 pass.
    for (std::size_t done = 0; !eos;) {
        const std::size_t n = std::min(kChunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
        } else {
            // libvorbis wants one array per channel, so the frames are deinterleaved here. In
            // stereo, frame 2 of channel 1 comes from sample 2 * 2 + 1 = 5.
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            for (std::size_t f = 0; f < n; ++f) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][f] = samples[(done + f) * channels + c];
                }
            }
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
            done += n;
        }
        // A chunk may complete several blocks or none, so everything ready is drained before more
        // samples are written.
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) != 0) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // If no page marked as the last came out of the final drain, this pushes out whatever
        // remains and ends the loop.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&e.stream, &page) != 0) append(out, page);
            eos = true;
        }
    }
    return out;
}

}  // namespace tools
