/*
 * Icons are checked, sorted by name and copied into equal square cells; colour is then bled into
 * the transparent pixels of the whole atlas, and the recorded rectangles can be written out as
 * text. Pixels are four bytes each, row by row, with alpha last, and both the bleeding and the
 * copying index them that way.
 */
#include "icon_atlas.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tools {

void bleedColour(RgbaImage& image, int passes) {
    const int w = image.width, h = image.height;
    // 0: transparent without colour yet, 1: has a colour (visible, or filled by a pass).
    std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < known.size(); ++i) known[i] = image.pixels[i * 4 + 3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Pixels filled in this pass go into a copy, so they serve as sources only from the next
        // pass. Writing to known directly would let colour run along the scan direction across
        // many pixels at once.
        std::vector<std::uint8_t> next = known;
        bool changed = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const std::size_t j = static_cast<std::size_t>(ny) * w + nx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += image.pixels[j * 4 + c];
                        ++n;
                    }
                }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) {
                    // Adding n / 2 rounds to nearest: a sum of 301 over 2 pixels gives 151. Only
                    // the three colour bytes are written.
                    image.pixels[i * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
                }
                next[i] = 1;
                changed = true;
            }
        }
        known.swap(next);
        if (!changed) break;
    }
}

IconAtlasImage packIcons(std::vector<std::pair<std::string, RgbaImage>> icons, int density,
                         int basePixels, int padding) {
    if (icons.empty()) throw std::invalid_argument("icon atlas: no icons to pack");
    std::set<std::string> names;
    int cell = 0;
    for (const auto& [name, image] : icons) {
        if (!names.insert(name).second) {
            throw std::invalid_argument("icon atlas: two icons are named '" + name + "'");
        }
        cell = std::max({cell, image.width, image.height});
    }
    // Sorting makes the layout and the index independent of the order the icons came in.
    std::sort(icons.begin(), icons.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const int count = static_cast<int>(icons.size());
    // Five icons give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const int step = cell + padding;

    IconAtlasImage atlas;
    atlas.density = density;
    atlas.basePixels = basePixels;
    // Each cell brings the padding after it and this adds the leading one: 3 columns of 64 with
    // padding 2 make 2 + 3 * 66 = 200.
    atlas.image.width = padding + columns * step;
    atlas.image.height = padding + rows * step;
    atlas.image.pixels.assign(static_cast<std::size_t>(atlas.image.width) * atlas.image.height * 4,
                              0);
    for (int i = 0; i < count; ++i) {
        const auto& [name, image] = icons[static_cast<std::size_t>(i)];
        const int x0 = padding + (i % columns) * step;
        const int y0 = padding + (i / columns) * step;
        for (int y = 0; y < image.height; ++y) {
            std::copy_n(
                image.at(0, y), static_cast<std::size_t>(image.width) * 4,
                &atlas.image
                     .pixels[(static_cast<std::size_t>(y0 + y) * atlas.image.width + x0) * 4]);
        }
        atlas.entries.push_back({name, x0, y0, image.width, image.height});
    }
    // With as many passes as the padding is wide, colour can cross a whole gap from either side;
    // at least two are allowed even with no padding.
    bleedColour(atlas.image, std::max(2, padding));
    return atlas;
}

std::string atlasIndex(const IconAtlasImage& atlas) {
    std::ostringstream out;
    out << "atlas " << atlas.density << ' ' << atlas.basePixels << ' ' << atlas.image.width << ' '
        << atlas.image.height << '\n';
    for (const AtlasEntry& e : atlas.entries) {
        out << "icon " << e.name << ' ' << e.x << ' ' << e.y << ' ' << e.width << ' ' << e.height
            << '\n';
    }
    return out.str();
}

}  // namespace tools
