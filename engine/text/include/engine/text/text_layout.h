#pragma once
/// The result of laying out a text: glyphs in visual order with pixel positions, and per-line
/// metrics. Immutable once made; the engine hands it out as shared_ptr<const TextLayout> so a
/// label can keep it for as long as it shows the text.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/text_style.h"

namespace engine {

/// One glyph placed in the layout box. Coordinates are pixels with the origin at the box's top
/// left, x to the right and y down; (x, y) is the pen position on the baseline.
struct PositionedGlyph {
    uint32_t glyphId = 0;
    /// Index into TextEngine::faces(); the atlas key together with glyphId and the layout's size.
    uint16_t faceIndex = 0;
    float x = 0.0f;
    float y = 0.0f;
    /// Horizontal advance in pixels (already including any justification stretch after it).
    float advance = 0.0f;
    /// UTF-8 byte offset, into the laid-out text, of the first character this glyph shows.
    uint32_t cluster = 0;
};

/// One visual line. Glyphs [firstGlyph, firstGlyph + glyphCount) of the layout belong to it.
struct LineMetrics {
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    /// UTF-8 byte range of the text shown on the line; spaces at a wrap point are left out.
    uint32_t byteBegin = 0;
    uint32_t byteEnd = 0;
    /// Left edge of the line's ink-advance box after alignment, and its width.
    float x = 0.0f;
    float width = 0.0f;
    /// Baseline position from the top of the box; ascent and descent are positive distances.
    float baseline = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    TextDirection direction = TextDirection::LeftToRight;
    /// True when the line ends its paragraph (end of text or a hard line break).
    bool endsParagraph = true;
};

struct TextLayout {
    std::vector<PositionedGlyph> glyphs;
    std::vector<LineMetrics> lines;
    /// Width of the widest line and height from the first line's top to the last one's bottom.
    Vec2 size;
    /// Width lines were aligned in: the style's maxWidth, or the widest line when it is 0.
    float boxWidth = 0.0f;
    /// Direction of the first paragraph (detected from its first strong character).
    TextDirection direction = TextDirection::LeftToRight;
    /// Pixel size the glyphs were shaped at; rasterise them at this size.
    float fontSize = 0.0f;
};

}  // namespace engine
