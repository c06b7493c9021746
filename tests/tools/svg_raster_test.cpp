// The build tool's SVG rendering: exact size, straight alpha, proportions, errors.

#include "svg_raster.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr const char* kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";
constexpr const char* kHalfBlueWide =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect width="20" height="10" fill="#0000ff" fill-opacity="0.5"/></svg>)";

TEST(RasterizeSvg, FillsTheRequestedSizeWithStraightRgba) {
    tools::RgbaImage b = tools::rasterizeSvg(kRedSquare, 32, 32);
    ASSERT_EQ(b.width, 32);
    ASSERT_EQ(b.height, 32);
    ASSERT_EQ(b.pixels.size(), 32u * 32u * 4u);
    // Two opposite corners and the centre: the picture has to grow from 10 to 32 pixels and reach
    // the edges, not sit unscaled in one corner.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{16, 16}, std::pair{31, 31}}) {
        const std::uint8_t* p = b.at(x, y);
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(RasterizeSvg, UnpremultipliesAndKeepsProportions) {
    // A 2:1 picture in a square: a band across the middle, transparent above and below.
    tools::RgbaImage b = tools::rasterizeSvg(kHalfBlueWide, 40, 40);
    // Scaled by 2, the 20 x 10 picture is 40 x 20 and fills rows 10 to 29. Row 20 is in the band;
    // rows 2 and 37 are outside it.
    const std::uint8_t* mid = b.at(20, 20);
    EXPECT_EQ(mid[0], 0);
    EXPECT_EQ(mid[1], 0);
    EXPECT_EQ(mid[2], 255);  // not darkened by premultiplication
    // Half of 255 is 127.5, so rounding either way is accepted.
    EXPECT_NEAR(mid[3], 128, 1);
    EXPECT_EQ(b.at(20, 2)[3], 0);
    EXPECT_EQ(b.at(20, 37)[3], 0);
}

TEST(RasterizeSvg, ErrorsNameTheDocument) {
    try {
        tools::rasterizeSvg("<svg not closed", 8, 8, "icons/coin.svg");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("icons/coin.svg"), std::string::npos);
    }
    // The document is valid here, so the zero width alone has to cause the error.
    EXPECT_THROW(tools::rasterizeSvg(kRedSquare, 0, 8), std::runtime_error);
}

}  // namespace
