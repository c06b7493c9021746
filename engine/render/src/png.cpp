// PNG files through stb_image and stb_image_write (linked from libstb).

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/render/image.h"

namespace engine {
namespace {

// Lets unique_ptr return the buffer to stb even if copying the pixels throws.
struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

}  // namespace

void writePng(const std::string& path, const RgbaImage& image) {
    // Signs are tested before the cast, since a negative width would become a huge size. A 2x2
    // image must hold 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        throw std::runtime_error("writePng " + path + ": the image is empty or malformed");
    }
    // The last argument is the row stride: rows are packed, four bytes per pixel.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        throw std::runtime_error("writePng " + path + ": cannot write the file");
    }
}

RgbaImage readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb convert to RGBA, so the buffer holds w * h * 4 bytes whatever channel
    // count the file has.
    std::unique_ptr<unsigned char, StbFree> data(stbi_load(path.c_str(), &w, &h, &channels, 4));
    if (!data) {
        const char* why = stbi_failure_reason();
        throw std::runtime_error("readPng " + path + ": " + (why ? why : "unknown error"));
    }
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(data.get(), data.get() + static_cast<std::size_t>(w) * h * 4);
    return image;
}

}  // namespace engine
