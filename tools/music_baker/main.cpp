// Build tool: synthesises the game's long music loops once and stores them as Ogg Vorbis, so
// the game decodes a small file instead of synthesising on the frame loop.
//
//   pondrel_music_baker OUT_DIR
//
// writes OUT_DIR/menu_music.ogg and OUT_DIR/game_music.ogg.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "game/audio/generated_sounds.h"
#include "ogg_encoder.h"

namespace {

void bake(const std::filesystem::path& path, const engine::AudioClip& clip) {
    // Quality 0.4 (about 110 kbit/s stereo): no audible loss on synthesised tones.
    const auto bytes =
        tools::encodeOggVorbis(clip.samples(), clip.channels(), clip.sampleRate(), 0.4f);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write '" + path.string() + "'");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pondrel_music_baker OUT_DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path outDir = argv[1];
        std::filesystem::create_directories(outDir);
        bake(outDir / "menu_music.ogg", game::menuMusic());
        bake(outDir / "game_music.ogg", game::gameMusic());
    } catch (const std::exception& e) {
        std::cerr << "pondrel_music_baker: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
