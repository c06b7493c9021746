#pragma once
/// Pixel images handed to and read from the renderer. Rows run top to bottom, tightly packed;
/// RGBA images have straight (not premultiplied) alpha.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class PixelFormat { Rgba8, Alpha8 };

/// Borrowed pixels for an upload; the memory only has to live for the call.
struct PixelView {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    std::span<const std::uint8_t> pixels;

    int bytesPerPixel() const { return format == PixelFormat::Rgba8 ? 4 : 1; }
};

/// An owned RGBA image (screenshots, rasterised icons).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes, top row first

    PixelView view() const { return {width, height, PixelFormat::Rgba8, pixels}; }
    /// The four bytes of pixel (x, y), y counted from the top row.
    const std::uint8_t* at(int x, int y) const { return &pixels[(y * width + x) * 4]; }
};

/// Writes an RGBA image as a PNG file; throws std::runtime_error naming the path on failure.
void writePng(const std::string& path, const RgbaImage& image);

/// Reads a PNG file into RGBA; throws std::runtime_error naming the path when it is not a PNG.
RgbaImage readPng(const std::string& path);

}  // namespace engine
