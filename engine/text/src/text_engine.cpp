/*
 * Turns styled text into cached layouts, and glyph ids into bitmaps packed in an atlas. Layout
 * requests try the cache first and are built from the font set on a miss; measuring and fitting to
 * a rect take the same path. A glyph is rendered by FreeType once per face, size and id, then
 * answered from a map. Map and atlas are emptied together, which raises the generation counter.
 */
#include "engine/text/text_engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/text/font_locator.h"
#include "font_set.h"
#include "layout_builder.h"
#include "layout_cache.h"

namespace engine {

struct TextEngine::Impl {
    explicit Impl(TextEngineOptions options)
        : fonts(std::move(options.families),
                options.fontFolder.empty() ? shippedFontFolder() : std::move(options.fontFolder)),
          cache(options.layoutCacheCapacity),
          atlas(options.atlasPageSize) {}

    text_internal::FontSet fonts;
    text_internal::LayoutCache cache;
    GlyphAtlas atlas;
    // Key: face (16 bits), 26.6 pixel size (16 bits, below 1024 px), glyph id (32 bits).
    std::unordered_map<uint64_t, AtlasGlyph> glyphs;
    std::vector<uint8_t> scratch;
    std::uint64_t glyphGeneration = 0;
    /// Pages the glyphs of one frame took after the last refill (at least one).
    std::size_t workingPages = 1;
    /// The glyphs were dropped before this frame: the next beginFrame counts its pages.
    bool refilling = false;
};

TextEngine::TextEngine(TextEngineOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

TextEngine::~TextEngine() = default;

std::shared_ptr<const TextLayout> TextEngine::layout(std::string_view text,
                                                     const TextStyle& style) {
    if (auto hit = impl_->cache.find(text, style)) return hit;
    auto made =
        std::make_shared<const TextLayout>(text_internal::buildLayout(impl_->fonts, text, style));
    // Has to stay paired with the find above: the insert is given no key, so another lookup in
    // between could file the layout under the wrong text.
    impl_->cache.insertForLastKey(made);
    return made;
}

Vec2 TextEngine::measure(std::string_view text, const TextStyle& style) {
    return layout(text, style)->size;
}

LabelLines TextEngine::linesForRect(std::string_view text, const TextStyle& style, Vec2 rectSize) {
    // The negated tests refuse NaN as well; a height of 0 passes.
    if (!(rectSize.x > 0.0f) || !(rectSize.y >= 0.0f)) {
        throw std::invalid_argument("linesForRect: rect size must be positive, got " +
                                    std::to_string(rectSize.x) + "x" + std::to_string(rectSize.y));
    }
    TextStyle wrapped = style;
    wrapped.maxWidth = rectSize.x;
    const auto laid = layout(text, wrapped);
    LabelLines out;
    out.size = laid->size;
    for (const LineMetrics& lm : laid->lines) {
        out.lines.push_back(LabelLines::Line{
            std::string(text.substr(lm.byteBegin, lm.byteEnd - lm.byteBegin)), lm.width});
        // The slack absorbs float rounding: in a rect 40 high, a line whose baseline plus descent
        // comes to 40.005 still counts as visible.
        if (lm.baseline + lm.descent <= rectSize.y + 0.01f) ++out.visibleLines;
    }
    if (!out.lines.empty() && out.visibleLines == 0) out.visibleLines = 1;
    out.overflows = laid->size.y > rectSize.y + 0.01f;
    return out;
}

// The reference survives later insertions, since unordered_map keeps its elements in place, but
// not dropGlyphs, nor a beginFrame that calls it.
const AtlasGlyph& TextEngine::glyph(uint16_t faceIndex, uint32_t glyphId, float pixelSize) {
    if (faceIndex >= impl_->fonts.infos().size()) {
        throw std::out_of_range("TextEngine::glyph: no face " + std::to_string(faceIndex));
    }
    // NaN is refused too. The limit makes the largest size 1023 * 64 = 65472, which fits the key's
    // 16 bits.
    if (!(pixelSize > 0.0f) || pixelSize > 1023.0f) {
        throw std::invalid_argument("TextEngine::glyph: pixel size out of range: " +
                                    std::to_string(pixelSize));
    }
    // Sizes are rounded to 1/64 pixel, so 12 and 12.001 share an entry at 768; the max keeps tiny
    // sizes from becoming 0.
    const long size26_6 = std::max(1L, std::lround(pixelSize * 64.0f));
    const uint64_t key = (static_cast<uint64_t>(faceIndex) << 48) |
                         (static_cast<uint64_t>(size26_6) << 32) | glyphId;
    if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;

    // Layouts and other glyph sizes use the same face, so it may still be set to another size.
    impl_->fonts.setSize(faceIndex, size26_6);
    FT_Face face = impl_->fonts.face(faceIndex);
    if (FT_Load_Glyph(face, glyphId, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        throw std::runtime_error("TextEngine::glyph: FreeType cannot render glyph " +
                                 std::to_string(glyphId) + " of '" +
                                 impl_->fonts.infos()[faceIndex].family + "'");
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    AtlasGlyph entry;
    entry.bearingX = face->glyph->bitmap_left;
    entry.bearingY = face->glyph->bitmap_top;
    const int w = static_cast<int>(bm.width);
    const int h = static_cast<int>(bm.rows);
    // A glyph without pixels, such as a space, takes no atlas room but is still stored, so it is
    // rendered once.
    if (w > 0 && h > 0) {
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
            throw std::runtime_error("TextEngine::glyph: unexpected bitmap mode for glyph " +
                                     std::to_string(glyphId));
        }
        // Copy to a tightly packed buffer: a negative pitch means the buffer starts at the
        // bottom row.
        impl_->scratch.resize(static_cast<size_t>(w) * h);
        // With 3 rows and a pitch of -8 the top row is at buffer + 16 and the next at buffer + 8.
        const unsigned char* top =
            bm.pitch >= 0 ? bm.buffer : bm.buffer + static_cast<std::ptrdiff_t>(h - 1) * -bm.pitch;
        for (int row = 0; row < h; ++row) {
            const unsigned char* src = top + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::copy(src, src + w, impl_->scratch.begin() + static_cast<std::ptrdiff_t>(row) * w);
        }
        entry.rect = impl_->atlas.insert(w, h, impl_->scratch, w);
    }
    return impl_->glyphs.emplace(key, entry).first->second;
}

const std::vector<AtlasPage>& TextEngine::atlasPages() const {
    return impl_->atlas.pages();
}

const std::vector<FaceInfo>& TextEngine::faces() const {
    return impl_->fonts.infos();
}

TextCacheStats TextEngine::cacheStats() const {
    return TextCacheStats{impl_->cache.hits(), impl_->cache.misses(), impl_->cache.size()};
}

void TextEngine::clearCache() {
    impl_->cache.clear();
}

std::size_t TextEngine::dropGlyphs() {
    std::size_t dropped = impl_->glyphs.size();
    impl_->glyphs.clear();
    impl_->atlas.clear();
    ++impl_->glyphGeneration;
    return dropped;
}

std::uint64_t TextEngine::glyphGeneration() const {
    return impl_->glyphGeneration;
}

// Starting from one working page, a second page makes the next call drop everything. The call
// after that counts the pages one frame refilled, say 2, and only a third page triggers another
// drop. Without that count, a frame needing 2 pages would be rendered anew each time.
void TextEngine::beginFrame() {
    const std::size_t pages = impl_->atlas.pages().size();
    if (impl_->refilling) {
        impl_->refilling = false;
        impl_->workingPages = std::max<std::size_t>(1, pages);
    } else if (pages > impl_->workingPages) {
        dropGlyphs();
        impl_->refilling = true;
    }
}

}  // namespace engine
