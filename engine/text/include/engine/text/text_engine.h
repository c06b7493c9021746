#pragma once
/// The text service: owns the font library, the faces, the layout cache and the glyph atlas.
/// Lays out UTF-8 text with bidi, shaping, per-run font fallback and line breaking, and
/// rasterises glyphs into atlas pages a renderer can upload. Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_style.h"

namespace engine {

struct TextEngineOptions {
    /// Font families in fallback order: each character takes the first family that has it
    /// (spaces, digits and punctuation stay with their neighbours' face when it has them).
    std::vector<std::string> families = {"Noto Sans Arabic UI", "Noto Sans"};
    /// Where the shipped font files are looked for first (empty: assetsDirectory()/fonts);
    /// a family missing there is found through fontconfig.
    std::filesystem::path fontFolder;
    /// Most laid-out texts kept; the least recently used one goes first.
    size_t layoutCacheCapacity = 512;
    /// Side of each square atlas page in pixels.
    int atlasPageSize = 1024;
};

struct FaceInfo {
    std::string family;
    std::string path;
    bool bold = false;
};

/// Where a glyph's bitmap lies in the atlas and how to place it: the bitmap's top-left corner
/// is at (pen.x + bearingX, pen.y - bearingY) in the layout's y-down pixels.
struct AtlasGlyph {
    AtlasRect rect;
    int bearingX = 0;
    int bearingY = 0;
};

/// A text broken into the lines of a label rectangle.
struct LabelLines {
    struct Line {
        std::string text;
        float width = 0.0f;
    };
    std::vector<Line> lines;
    /// How many leading lines fit the rectangle's height (at least 1 when there is any line).
    size_t visibleLines = 0;
    /// True when the text is taller than the rectangle.
    bool overflows = false;
    /// Size of the whole laid-out text.
    Vec2 size;
};

struct TextCacheStats {
    uint64_t hits = 0;
    uint64_t misses = 0;
    size_t entries = 0;
};

class TextEngine {
  public:
    /// Loads the regular face of every family; throws FontNotFound naming a missing family.
    explicit TextEngine(TextEngineOptions options = {});
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    /// Lays out `text` (UTF-8; '\n' breaks paragraphs). An unchanged (text, style) pair returns
    /// the same cached object. Throws std::invalid_argument for invalid UTF-8 or a style with a
    /// non-positive font size or line spacing.
    std::shared_ptr<const TextLayout> layout(std::string_view text, const TextStyle& style);

    /// Width of the widest line and total height of `text` set in `style`.
    Vec2 measure(std::string_view text, const TextStyle& style);

    /// Breaks `text` into the lines of a rect of `rectSize` pixels (the style's maxWidth is
    /// replaced by the rect's width) and tells how many of them fit its height.
    LabelLines linesForRect(std::string_view text, const TextStyle& style, Vec2 rectSize);

    /// The atlas entry of a glyph at a pixel size, rasterised on first use. Empty rect for
    /// glyphs with no ink (spaces). The reference stays valid until the engine is destroyed.
    const AtlasGlyph& glyph(uint16_t faceIndex, uint32_t glyphId, float pixelSize);
    /// Same, for a glyph of a layout.
    const AtlasGlyph& glyph(const TextLayout& layout, const PositionedGlyph& g) {
        return glyph(g.faceIndex, g.glyphId, layout.fontSize);
    }
    const std::vector<AtlasPage>& atlasPages() const;

    /// Faces loaded so far; bold ones are added on first use of a bold style.
    const std::vector<FaceInfo>& faces() const;

    TextCacheStats cacheStats() const;
    void clearCache();
    /// Forgets every rasterised glyph and empties the atlas (low memory); returns how many
    /// there were. Labels notice by glyphGeneration() and place their glyphs again when next
    /// drawn, so only the glyphs of what is on screen come back.
    std::size_t dropGlyphs();
    /// Grows with every dropGlyphs(); atlas places taken before a change are stale.
    std::uint64_t glyphGeneration() const;
    /// Called before each frame's text is drawn. When the atlas has grown past the pages the
    /// frame after its last refill needed (glyphs of the sizes an animation went through, of
    /// texts no longer shown), its glyphs are dropped, and the labels this frame draws place
    /// theirs again: the atlas keeps to what is on screen. Drawn text looks the same.
    void beginFrame();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
