// Build tool: renders the SVG icons into one PNG atlas per screen density (1x to 4x) with an
// index of sprite rectangles beside each, so the game reads plain PNG at run time.
//
//   pondrel_icon_atlas OUT_DIR BASE_PIXELS icon.svg...
//
// writes OUT_DIR/icons@<d>x.png and OUT_DIR/icons@<d>x.txt for d = 1..4; each icon is
// BASE_PIXELS * d pixels square and takes its name from the file name without ".svg".

#include <stb_image_write.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "icon_atlas.h"
#include "svg_raster.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read '" + path.string() + "'");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write '" + path.string() + "'");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: pondrel_icon_atlas OUT_DIR BASE_PIXELS icon.svg...\n";
        return 2;
    }
    try {
        const std::filesystem::path outDir = argv[1];
        const int base = std::stoi(argv[2]);
        if (base <= 0) throw std::invalid_argument("BASE_PIXELS must be positive");
        std::vector<std::pair<std::string, std::string>> sources;
        for (int i = 3; i < argc; ++i) {
            const std::filesystem::path p = argv[i];
            sources.emplace_back(p.stem().string(), readFile(p));
        }
        std::filesystem::create_directories(outDir);
        stbi_write_png_compression_level = 9;
        for (int density = 1; density <= 4; ++density) {
            const int size = base * density;
            std::vector<std::pair<std::string, tools::RgbaImage>> icons;
            for (const auto& [name, svg] : sources) {
                icons.emplace_back(name, tools::rasterizeSvg(svg, size, size, name + ".svg"));
            }
            const auto atlas = tools::packIcons(std::move(icons), density, base, 2 * density);
            const std::string stem = "icons@" + std::to_string(density) + "x";
            const std::filesystem::path png = outDir / (stem + ".png");
            if (!stbi_write_png(png.c_str(), atlas.image.width, atlas.image.height, 4,
                                atlas.image.pixels.data(), atlas.image.width * 4)) {
                throw std::runtime_error("cannot write '" + png.string() + "'");
            }
            writeFile(outDir / (stem + ".txt"), tools::atlasIndex(atlas));
        }
    } catch (const std::exception& e) {
        std::cerr << "pondrel_icon_atlas: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
