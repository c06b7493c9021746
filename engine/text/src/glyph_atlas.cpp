/*
 * Packs glyph bitmaps into pages, each divided into horizontal shelves that fill from left to
 * right. insert checks the bitmap, offers it to the pages in order through tryPlace, and opens a
 * new page if none takes it; then it copies the rows and raises the page's version. pages_ and
 * shelves_ run in parallel and must change together. Space is not given back one rect at a time,
 * only by clear, after which rects handed out earlier no longer hold.
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

GlyphAtlas::GlyphAtlas(int pageSize, int padding) : pageSize_(pageSize), padding_(padding) {
    if (pageSize <= 0 || padding < 0 || padding * 2 >= pageSize) {
        throw std::invalid_argument("GlyphAtlas: bad page size " + std::to_string(pageSize) +
                                    " or padding " + std::to_string(padding));
    }
}

// Best-fit shelf packing: the lowest shelf tall enough (and not wastefully tall) with room
// left, else a new shelf under the last one.
bool GlyphAtlas::tryPlace(size_t page, int w, int h, int& outX, int& outY) {
    PageShelves& ps = shelves_[page];
    const int pw = w + padding_;
    const int ph = h + padding_;
    Shelf* best = nullptr;
    for (Shelf& s : ps.shelves) {
        // With padding 1, a bitmap 12 high needs 13 rows and accepts shelves from 13 to 21 high;
        // taller ones are left for bigger glyphs.
        if (s.height >= ph && s.height <= ph + ph / 2 + 2 && s.nextX + pw <= pageSize_ &&
            (best == nullptr || s.height < best->height)) {
            best = &s;
        }
    }
    if (best == nullptr) {
        if (ps.nextY + ph > pageSize_ || padding_ + pw > pageSize_) return false;
        ps.shelves.push_back(Shelf{ps.nextY, ph, padding_});
        ps.nextY += ph;
        best = &ps.shelves.back();
        growRows(pages_[page], ps.nextY + padding_);
    }
    // The free margin lies left of and above the rect: with padding 1, a 10 x 12 bitmap opening a
    // page goes to (1, 1) and the next one on that shelf starts at x = 12.
    outX = best->nextX;
    outY = best->y + padding_;
    best->nextX += pw;
    return true;
}

// Rows grow to the next power of two (within the page) that holds `needed` rows. Texture
// coordinates are fractions of the page's height, so a renderer scales them by height / rows:
// powers of two on both sides keep that exact.
void GlyphAtlas::growRows(AtlasPage& page, int needed) const {
    if (page.rows() >= needed) return;
    int rows = std::max(page.rows(), std::min(kFirstRows, pageSize_));
    while (rows < needed) rows *= 2;
    // The cap matters when the page size is no power of two, or when `needed` includes padding
    // past the page's end. Rows are appended, so pixels already stored keep their offsets.
    rows = std::min(rows, pageSize_);
    page.pixels.resize(static_cast<size_t>(page.width) * rows, 0);
}

AtlasRect GlyphAtlas::insert(int w, int h, std::span<const uint8_t> pixels, int pitch) {
    if (w <= 0 || h <= 0) return AtlasRect{};
    if (w + 2 * padding_ > pageSize_ || h + 2 * padding_ > pageSize_) {
        throw std::invalid_argument("GlyphAtlas: bitmap " + std::to_string(w) + "x" +
                                    std::to_string(h) + " does not fit a page of " +
                                    std::to_string(pageSize_));
    }
    // The last row needs only w bytes, not a full pitch: 10 x 3 at pitch 16 takes 2 * 16 + 10 =
    // 42.
    if (pitch < w || pixels.size() < static_cast<size_t>(pitch) * (h - 1) + w) {
        throw std::invalid_argument("GlyphAtlas: pixel buffer too small for " + std::to_string(w) +
                                    "x" + std::to_string(h));
    }
    int x = 0;
    int y = 0;
    size_t page = 0;
    bool placed = false;
    for (; page < pages_.size() && !placed; ++page) placed = tryPlace(page, w, h, x, y);
    if (placed) {
        // The loop steps once more after the page that took the bitmap.
        --page;
    } else {
        AtlasPage fresh;
        fresh.width = pageSize_;
        fresh.height = pageSize_;
        fresh.version = versionFloor_ + 1;
        pages_.push_back(std::move(fresh));
        shelves_.emplace_back();
        page = pages_.size() - 1;
        // Cannot fail on an empty page, because the size check above left room for the bitmap and
        // its padding on both sides.
        tryPlace(page, w, h, x, y);
    }
    AtlasPage& target = pages_[page];
    for (int row = 0; row < h; ++row) {
        std::memcpy(&target.pixels[static_cast<size_t>(y + row) * pageSize_ + x],
                    &pixels[static_cast<size_t>(row) * pitch], static_cast<size_t>(w));
    }
    ++target.version;
    return AtlasRect{static_cast<int>(page), x, y, w, h};
}

void GlyphAtlas::clear() {
    // Pages at versions 5 and 9 raise the floor to 9, so the next new page starts at 10 and is at
    // 11 after its first bitmap.
    for (const AtlasPage& p : pages_) versionFloor_ = std::max(versionFloor_, p.version);
    pages_.clear();
    shelves_.clear();
}

}  // namespace engine
