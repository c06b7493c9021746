/*
 * Turns a styled UTF-8 text into positioned glyphs and line metrics. The text is decoded, each
 * character gets a face, and each paragraph goes to the LineBreaker, which hands back shaped lines
 * through a callback. Once the lines are collected, a second pass aligns them and converts 26.6
 * fixed-point widths and offsets to float pixels. Byte offsets refer to the caller's text
 * throughout, so any change to the text before decoding must keep its length.
 */
#include "layout_builder.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "line_breaker.h"
#include "shaper.h"
#include "utf8.h"

namespace engine::text_internal {
namespace {

bool isParagraphSeparator(char32_t cp) {
    return cp == U'\n' || cp == U'\r' || cp == 0x2028 || cp == 0x2029;
}

// First strong character decides, as the bidi algorithm's default does; none means LTR.
TextDirection paragraphDirection(std::span<const DecodedChar> chars) {
    for (const DecodedChar& c : chars) {
        // Digits and punctuation are not strong, so a paragraph that opens with "12." and goes on
        // in Persian is still right to left.
        const FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(c.cp));
        if (FRIBIDI_IS_STRONG(type)) {
            return FRIBIDI_IS_RTL(type) ? TextDirection::RightToLeft : TextDirection::LeftToRight;
        }
    }
    return TextDirection::LeftToRight;
}

// A broken and shaped line waiting for its position. Lines are held back because without a
// maxWidth the box is as wide as the widest of them, which is known only when the last one is
// done.
struct PendingLine {
    ShapedRun run;
    uint32_t byteBegin = 0;
    uint32_t byteEnd = 0;
    TextDirection direction = TextDirection::LeftToRight;
    bool endsParagraph = true;
};

void validateStyle(const TextStyle& style) {
    // The comparisons are written negated so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(style.fontSize > 0.0f) || !std::isfinite(style.fontSize) || style.fontSize > 4096.0f) {
        throw std::invalid_argument("TextStyle.fontSize must be in (0, 4096], got " +
                                    std::to_string(style.fontSize));
    }
    if (!(style.lineSpacing > 0.0f) || !std::isfinite(style.lineSpacing)) {
        throw std::invalid_argument("TextStyle.lineSpacing must be positive, got " +
                                    std::to_string(style.lineSpacing));
    }
    if (!(style.maxWidth >= 0.0f) || !std::isfinite(style.maxWidth)) {
        throw std::invalid_argument("TextStyle.maxWidth must be 0 or positive, got " +
                                    std::to_string(style.maxWidth));
    }
}

// Reduces Start, End and Justify to what the placing loop handles: Left, Right, Center or a real
// Justify. A line that must not be stretched is set at Start, so the last line of a justified
// Persian paragraph sits at the right.
TextAlign resolveAlign(TextAlign align, TextDirection dir, bool justifiable) {
    const bool rtl = dir == TextDirection::RightToLeft;
    switch (align) {
        case TextAlign::Start:
            return rtl ? TextAlign::Right : TextAlign::Left;
        case TextAlign::End:
            return rtl ? TextAlign::Left : TextAlign::Right;
        case TextAlign::Justify:
            return justifiable ? TextAlign::Justify : resolveAlign(TextAlign::Start, dir, false);
        default:
            return align;
    }
}

}  // namespace

TextLayout buildLayout(FontSet& fonts, std::string_view text, const TextStyle& style) {
    validateStyle(style);
    // Fonts have no glyph for a tab: it is set as a space (same byte offsets).
    std::string untabbed;
    // text is redirected to the copy, which therefore has to live until the function returns. The
    // copy is made only when there is a tab.
    if (text.find('\t') != std::string_view::npos) {
        untabbed.assign(text);
        std::replace(untabbed.begin(), untabbed.end(), '\t', ' ');
        text = untabbed;
    }
    // Byte offsets and glyph counts are stored as uint32_t, so the length is limited before any of
    // them is computed.
    if (text.size() > UINT32_MAX / 2) throw std::invalid_argument("text too long to lay out");
    std::vector<DecodedChar> chars;
    chars.reserve(text.size());
    decodeUtf8(text, chars);

    const std::vector<uint16_t>& chain = fonts.chain(style.bold);
    // FreeType sizes are in 1/64 pixel: 24 px becomes 1536. The lower bound keeps a tiny positive
    // size from rounding to 0.
    const long size26_6 = std::max(1L, std::lround(style.fontSize * 64.0f));
    const ChainMetrics metrics = fonts.metrics(chain, size26_6);
    std::vector<uint16_t> faces;
    fonts.assignFaces(chars, chain, faces);

    TextLayout out;
    out.fontSize = style.fontSize;
    // Empty text gives a layout with no lines and zero size, but only after the style was
    // validated and the text's font chain was prepared.
    if (chars.empty()) return out;

    std::vector<PendingLine> lines;
    const long maxWidth26_6 = std::lround(style.maxWidth * 64.0f);
    LineBreaker breaker(fonts, text, style.language);
    size_t pos = 0;
    bool first = true;
    // Each round handles one paragraph, the characters from pos up to the next separator. For
    // "a\nb" the rounds cover characters 0 to 1 and 2 to 3, and the second one ends the loop as it
    // reaches the end of the text.
    while (pos <= chars.size()) {
        size_t end = pos;
        while (end < chars.size() && !isParagraphSeparator(chars[end].cp)) ++end;
        const std::span<const DecodedChar> para(chars.data() + pos, end - pos);
        const std::span<const uint16_t> paraFaces(faces.data() + pos, end - pos);
        const TextDirection dir = paragraphDirection(para);
        if (first) out.direction = dir;
        first = false;
        // Byte offset where the paragraph ends: that of its separator, or the text's length for
        // the last one.
        const uint32_t paraByte =
            end < chars.size() ? chars[end].offset : static_cast<uint32_t>(text.size());
        breaker.breakParagraph(para, paraFaces, dir, maxWidth26_6, paraByte,
                               [&](ShapedRun&& run, uint32_t b, uint32_t e, bool last) {
                                   lines.push_back(PendingLine{std::move(run), b, e, dir, last});
                               });
        if (end >= chars.size()) break;
        // "\r\n" is one break.
        if (chars[end].cp == U'\r' && end + 1 < chars.size() && chars[end + 1].cp == U'\n') ++end;
        pos = end + 1;
        if (pos == chars.size()) {
            // A text ending in a break has an empty last line.
            lines.push_back(PendingLine{{},
                                        static_cast<uint32_t>(text.size()),
                                        static_cast<uint32_t>(text.size()),
                                        dir,
                                        true});
            break;
        }
    }

    float widest = 0.0f;
    // Takes part in the box width only when the style sets no maxWidth.
    for (const PendingLine& l : lines) widest = std::max(widest, l.run.width26_6 / 64.0f);
    out.boxWidth = style.maxWidth > 0.0f ? style.maxWidth : widest;
    const float lineAdvance = metrics.lineAdvance * style.lineSpacing;

    size_t glyphCount = 0;
    for (const PendingLine& l : lines) glyphCount += l.run.glyphs.size();
    out.glyphs.reserve(glyphCount);
    out.lines.reserve(lines.size());
    auto isSpaceAt = [&](uint32_t byte) {
        return byte < text.size() && (text[byte] == ' ' || text[byte] == '\t');
    };

    for (size_t k = 0; k < lines.size(); ++k) {
        const PendingLine& pl = lines[k];
        LineMetrics lm;
        lm.firstGlyph = static_cast<uint32_t>(out.glyphs.size());
        lm.glyphCount = static_cast<uint32_t>(pl.run.glyphs.size());
        lm.byteBegin = pl.byteBegin;
        lm.byteEnd = pl.byteEnd;
        lm.width = pl.run.width26_6 / 64.0f;
        lm.baseline = metrics.ascent + static_cast<float>(k) * lineAdvance;
        lm.ascent = metrics.ascent;
        lm.descent = metrics.descent;
        lm.direction = pl.direction;
        lm.endsParagraph = pl.endsParagraph;

        // The last line of a paragraph is not stretched, and without a wrap width there is no
        // width to stretch to.
        const bool justifiable = style.maxWidth > 0.0f && !pl.endsParagraph;
        const TextAlign align = resolveAlign(style.alignment, pl.direction, justifiable);
        float stretch = 0.0f;
        if (align == TextAlign::Justify) {
            size_t spaces = 0;
            for (const ShapedGlyph& g : pl.run.glyphs) spaces += isSpaceAt(g.cluster) ? 1 : 0;
            // The free width is shared equally among the space glyphs: a box of 200 and a line of
            // 170 with 6 spaces give 5 pixels each. A line wider than the box gets 0 rather than
            // being squeezed.
            if (spaces > 0) stretch = std::max(0.0f, out.boxWidth - lm.width) / spaces;
        }
        // A line wider than the box gets a negative x: 120 in a box of 100 starts at -20 when set
        // right, and at -10 when centred.
        if (align == TextAlign::Right) lm.x = out.boxWidth - lm.width;
        if (align == TextAlign::Center) lm.x = (out.boxWidth - lm.width) / 2.0f;

        float pen = lm.x;
        for (const ShapedGlyph& g : pl.run.glyphs) {
            PositionedGlyph pg;
            pg.glyphId = g.glyphId;
            pg.faceIndex = g.faceIndex;
            // Offsets shift only this glyph and leave the pen alone. yOffset points up while the
            // layout's y points down, hence the subtraction.
            pg.x = pen + g.xOffset / 64.0f;
            pg.y = lm.baseline - g.yOffset / 64.0f;
            pg.advance = g.xAdvance / 64.0f;
            // The stretch goes into the space's own advance, which moves the pen and with it every
            // later glyph of the line.
            if (stretch > 0.0f && isSpaceAt(g.cluster)) pg.advance += stretch;
            pg.cluster = g.cluster;
            pen += pg.advance;
            out.glyphs.push_back(pg);
        }
        // The pen has now covered the stretched spaces, so the width is taken from it; otherwise
        // size.x would report the unstretched line.
        if (stretch > 0.0f) lm.width = pen - lm.x;
        out.lines.push_back(lm);
    }
    for (const LineMetrics& lm : out.lines) out.size.x = std::max(out.size.x, lm.width);
    // Line spacing counts only between baselines: with ascent 20, descent 6 and an advance of 30,
    // three lines are 26 + 2 * 30 = 86 high, and a single line is 26 whatever its spacing.
    out.size.y =
        metrics.ascent + metrics.descent + static_cast<float>(out.lines.size() - 1) * lineAdvance;
    return out;
}

}  // namespace engine::text_internal
