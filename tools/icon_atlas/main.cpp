// Build tool: renders the SVG icons into one PNG atlas per screen density (1x to 4x) with an
// index of sprite rectangles beside each, so the game reads plain PNG at run time.
//
//   pondrel_icon_atlas OUT_DIR BASE_PIXELS icon.svg...
//
// writes OUT_DIR/icons@<d>x.png and OUT_DIR/icons@<d>x.txt for d = 1..4; each icon is
// BASE_PIXELS * d pixels square and takes its name from the file name without ".svg".

#include <png.h>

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

// libpng's own filters and zlib: a quarter smaller than simpler PNG writers.
void writePng(const std::filesystem::path& path, const tools::RgbaImage& image) {
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(image.width);
    out.height = static_cast<png_uint_32>(image.height);
    out.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&out, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        const std::string why = out.message;
        png_image_free(&out);
        throw std::runtime_error("cannot write '" + path.string() + "': " + why);
    }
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
        for (int density = 1; density <= 4; ++density) {
            const int size = base * density;
            std::vector<std::pair<std::string, tools::RgbaImage>> icons;
            icons.reserve(sources.size());
            for (const auto& [name, svg] : sources) {
                icons.emplace_back(name, tools::rasterizeSvg(svg, size, size, name + ".svg"));
            }
            const auto atlas = tools::packIcons(std::move(icons), density, base, 2 * density);
            const std::string stem = "icons@" + std::to_string(density) + "x";
            const std::filesystem::path png = outDir / (stem + ".png");
            writePng(png, atlas.image);
            writeFile(outDir / (stem + ".txt"), tools::atlasIndex(atlas));
        }
    } catch (const std::exception& e) {
        std::cerr << "pondrel_icon_atlas: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
