// Build tool: synthesises the game's long music loops once and stores them as Ogg Vorbis, so
// the game decodes a small file instead of synthesising on the frame loop.
//
//   pondrel_music_baker OUT_DIR [QUALITY]
//
// writes OUT_DIR/menu_music.ogg and OUT_DIR/game_music.ogg at Vorbis quality QUALITY (-0.1 to
// 1, by default 0: about 64 kbit/s stereo, clean for synthesised tones).

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "game/music/composed_music.h"
#include "ogg_encoder.h"

namespace {

void bake(const std::filesystem::path& path, const engine::AudioClip& clip, float quality) {
    const auto bytes =
        tools::encodeOggVorbis(clip.samples(), clip.channels(), clip.sampleRate(), quality);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write '" + path.string() + "'");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: pondrel_music_baker OUT_DIR [QUALITY]\n";
        return 2;
    }
    try {
        const std::filesystem::path outDir = argv[1];
        const float quality = argc == 3 ? std::stof(argv[2]) : 0.0f;
        std::filesystem::create_directories(outDir);
        bake(outDir / "menu_music.ogg", game::menuMusic(), quality);
        bake(outDir / "game_music.ogg", game::gameMusic(), quality);
    } catch (const std::exception& e) {
        std::cerr << "pondrel_music_baker: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
