#pragma once
/// Single-channel 8-bit texture pages that glyph bitmaps are packed into with a shelf packer.
/// A renderer uploads a page when its version differs from the one it uploaded last.

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct AtlasPage {
    /// The page's size, which glyph texture coordinates are fractions of.
    int width = 0;
    int height = 0;
    /// Row-major coverage values, row 0 at the top: width * rows() bytes. An atlas page holds
    /// only the rows its glyphs reached, grown in powers of two, so that a page little used
    /// takes little memory (a renderer keeps it as a texture of width x rows()).
    std::vector<uint8_t> pixels;
    /// Bumped on every change of pixels; starts at 1 for a new page.
    uint64_t version = 1;

    /// Rows of pixels held, at most height.
    int rows() const { return width > 0 ? static_cast<int>(pixels.size() / width) : 0; }
};

/// A packed rectangle in pixels. An empty rect (w or h 0) holds no pixels.
struct AtlasRect {
    int page = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

class GlyphAtlas {
  public:
    /// pageSize is the side of each square page; padding is left free around every rect so
    /// filtered sampling does not bleed neighbours in.
    explicit GlyphAtlas(int pageSize = 1024, int padding = 1);

    /// Copies a w x h bitmap (rows `pitch` bytes apart, top row first) into the atlas and returns
    /// where it went. Starts a new page when the current ones are full. Throws
    /// std::invalid_argument when the bitmap can never fit a page.
    AtlasRect insert(int w, int h, std::span<const uint8_t> pixels, int pitch);

    const std::vector<AtlasPage>& pages() const { return pages_; }
    /// Empties every page (low memory). Pages made after it carry versions above any given
    /// before, so a renderer that kept the old page uploads the new one.
    void clear();
    int pageSize() const { return pageSize_; }

  private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int nextX = 0;
    };
    struct PageShelves {
        std::vector<Shelf> shelves;
        int nextY = 0;
    };

    bool tryPlace(size_t page, int w, int h, int& outX, int& outY);
    void growRows(AtlasPage& page, int needed) const;

    /// The rows a page starts with.
    static constexpr int kFirstRows = 64;

    int pageSize_;
    int padding_;
    std::vector<AtlasPage> pages_;
    std::vector<PageShelves> shelves_;
    std::uint64_t versionFloor_ = 0;
};

}  // namespace engine
