#pragma once
// Renders SVG documents to straight-alpha RGBA pixels with librsvg (build time only).

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< row-major RGBA, straight alpha
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

/// Renders an SVG document to an RGBA image of exactly width x height pixels, scaled to fit
/// with its proportions kept and centred. Throws std::runtime_error naming `name` on failure.
RgbaImage rasterizeSvg(const std::string& svg, int width, int height,
                       const std::string& name = "inline SVG");

}  // namespace tools
