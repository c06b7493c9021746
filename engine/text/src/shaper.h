#pragma once
// One raqm pass over a byte range of a text: bidi, script itemisation and shaping, with the
// faces chosen per character. Glyphs come back in visual order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "font_set.h"
#include "utf8.h"

namespace engine::text_internal {

enum class ShapeDirection { Detect, LeftToRight, RightToLeft };

struct ShapedGlyph {
    uint32_t glyphId = 0;
    uint16_t faceIndex = 0;
    int xAdvance = 0;  // 26.6 pixels
    int xOffset = 0;
    int yOffset = 0;       // up is positive, as FreeType and HarfBuzz have it
    uint32_t cluster = 0;  // byte offset into the whole text
};

struct ShapedRun {
    std::vector<ShapedGlyph> glyphs;
    long width26_6 = 0;
};

/// Shapes chars (a contiguous slice of the text's characters, with their faces) in `text`.
/// The faces must already be set to the size wanted. Throws std::runtime_error on a raqm error.
void shapeRange(FontSet& fonts, std::string_view text, std::span<const DecodedChar> chars,
                std::span<const uint16_t> faces, ShapeDirection direction,
                const std::string& language, ShapedRun& out);

}  // namespace engine::text_internal
