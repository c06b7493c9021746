#pragma once
// Packs icons rendered at one density into a single atlas image and its index of rectangles.

#include <string>
#include <utility>
#include <vector>

#include "svg_raster.h"

namespace tools {

struct AtlasEntry {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct IconAtlasImage {
    RgbaImage image;
    std::vector<AtlasEntry> entries;
    int density = 1;
    int basePixels = 64;
};

/// Lays the icons out in a near-square grid, `padding` pixels apart and from the edges. Every
/// fully transparent pixel takes the colour of the nearest opaque ones (alpha stays 0), so a
/// scaled draw that filters across an icon's edge shows no dark fringe.
/// Throws std::invalid_argument when there are no icons or two share a name.
IconAtlasImage packIcons(std::vector<std::pair<std::string, RgbaImage>> icons, int density,
                         int basePixels, int padding);

/// The atlas index as text: a header line "atlas <density> <basePixels> <width> <height>" and
/// one line "icon <name> <x> <y> <width> <height>" per icon.
std::string atlasIndex(const IconAtlasImage& atlas);

/// Spreads colour from visible pixels into fully transparent ones, `passes` pixels deep.
void bleedColour(RgbaImage& image, int passes);

}  // namespace tools
