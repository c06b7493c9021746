// Packing icons into a density atlas: the grid, the gutters, the index and the colour bled
// into transparent pixels.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "icon_atlas.h"

namespace {

// The square is opaque everywhere, so a transparent pixel in an atlas built from it can only come
// from the packing.
tools::RgbaImage solid(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    tools::RgbaImage img;
    img.width = img.height = size;
    for (int i = 0; i < size * size; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, 255});
    return img;
}

TEST(PackIcons, LaysOutANearSquareGridSortedByNameWithGutters) {
    std::vector<std::pair<std::string, tools::RgbaImage>> icons;
    // The names go in unsorted, so the order of the entries below proves the sort. Five icons take
    // three columns, and the second row holds two.
    for (const char* n : {"e", "a", "d", "c", "b"}) icons.emplace_back(n, solid(8, 200, 0, 0));
    const auto atlas = tools::packIcons(icons, 2, 4, 2);
    EXPECT_EQ(atlas.image.width, 2 + 3 * 10);  // three columns of 8 + 2
    EXPECT_EQ(atlas.image.height, 2 + 2 * 10);
    ASSERT_EQ(atlas.entries.size(), 5u);
    EXPECT_EQ(atlas.entries[0].name, "a");
    EXPECT_EQ(atlas.entries[0].x, 2);
    // Index 3 is the first cell of the second row: x is back at the gutter of 2 and y is 2 + 8 + 2
    // = 12.
    EXPECT_EQ(atlas.entries[3].name, "d");
    EXPECT_EQ(atlas.entries[3].x, 2);
    EXPECT_EQ(atlas.entries[3].y, 12);
    std::istringstream index(tools::atlasIndex(atlas));
    std::string line;
    std::getline(index, line);
    EXPECT_EQ(line, "atlas 2 4 32 22");
    std::getline(index, line);
    EXPECT_EQ(line, "icon a 2 2 8 8");
}

TEST(PackIcons, GuttersTakeTheColourOfTheIconButStayTransparent) {
    const auto atlas = tools::packIcons({{"g", solid(6, 0, 180, 40)}}, 1, 6, 3);
    // With a gutter of 3 the icon covers pixels 3 to 8 on both axes, so x = 1 is gutter beside a
    // row of the icon, and (5, 5) lies inside it.
    const std::uint8_t* gutter = atlas.image.at(1, 5);  // left of the icon
    EXPECT_EQ(gutter[3], 0);
    EXPECT_EQ(gutter[1], 180);
    EXPECT_EQ(gutter[2], 40);
    EXPECT_EQ(atlas.image.at(5, 5)[3], 255);
}

TEST(PackIcons, RefusesNothingToPackAndTwinNames) {
    EXPECT_THROW(tools::packIcons({}, 1, 8, 2), std::invalid_argument);
    try {
        tools::packIcons({{"coin", solid(4, 1, 1, 1)}, {"coin", solid(4, 2, 2, 2)}}, 1, 4, 1);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'coin'"), std::string::npos);
    }
}

}  // namespace
