#include "line_breaker.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <numeric>

namespace engine::text_internal {
namespace {

bool isBreakSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200B && cp != 0x2007) || cp == 0x205F;
}

bool isHyphen(char32_t cp) {
    return cp == U'-' || cp == 0x2010 || cp == 0x2013;
}

// Letters of cursive scripts change form next to each other, so a word of theirs split across
// lines must be shaped again; other scripts' glyphs do not depend on the neighbour.
bool joinsNeighbours(char32_t cp) {
    if (cp == 0x200D) return true;  // zero width joiner
    switch (hb_unicode_script(hb_unicode_funcs_get_default(), cp)) {
        case HB_SCRIPT_ARABIC:
        case HB_SCRIPT_SYRIAC:
        case HB_SCRIPT_NKO:
        case HB_SCRIPT_MONGOLIAN:
        case HB_SCRIPT_MANDAIC:
        case HB_SCRIPT_PHAGS_PA:
        case HB_SCRIPT_ADLAM:
        case HB_SCRIPT_HANIFI_ROHINGYA:
        case HB_SCRIPT_SOGDIAN:
        case HB_SCRIPT_MANICHAEAN:
        case HB_SCRIPT_PSALTER_PAHLAVI:
            return true;
        default:
            return false;
    }
}

// Index of the character a cluster byte offset belongs to.
size_t charIndexOf(std::span<const DecodedChar> chars, uint32_t cluster) {
    auto it = std::upper_bound(chars.begin(), chars.end(), cluster,
                               [](uint32_t b, const DecodedChar& c) { return b < c.offset; });
    return it == chars.begin() ? 0 : static_cast<size_t>(it - chars.begin()) - 1;
}

}  // namespace

void LineBreaker::breakParagraph(std::span<const DecodedChar> chars,
                                 std::span<const uint16_t> faces, TextDirection direction,
                                 long maxWidth26_6, uint32_t paraEndByte, const LineSink& sink) {
    if (chars.empty()) {
        sink(ShapedRun{}, paraEndByte, paraEndByte, true);
        return;
    }
    ShapedRun whole;
    shapeRange(fonts_, text_, chars, faces, ShapeDirection::Detect, language_, whole);
    if (maxWidth26_6 <= 0 || whole.width26_6 <= maxWidth26_6) {
        sink(std::move(whole), chars.front().offset, paraEndByte, true);
        return;
    }

    const size_t n = chars.size();
    advance_.assign(n, 0);
    clusterStart_.assign(n, false);
    space_.assign(n, false);
    breakBefore_.assign(n, false);
    for (const ShapedGlyph& g : whole.glyphs) {
        const size_t ci = charIndexOf(chars, g.cluster);
        advance_[ci] += g.xAdvance;
        clusterStart_[ci] = true;
    }
    clusterStart_[0] = true;
    for (size_t i = 0; i < n; ++i) space_[i] = isBreakSpace(chars[i].cp);
    for (size_t i = 1; i < n; ++i) {
        if (space_[i]) continue;
        const bool afterSpace = space_[i - 1];
        const bool afterHyphen = isHyphen(chars[i - 1].cp) && i >= 2 && !space_[i - 2];
        // After a slash, as in a link's path, but not inside "//" or before a digit.
        const bool afterSlash = chars[i - 1].cp == U'/' && chars[i].cp != U'/' &&
                                !(chars[i].cp >= U'0' && chars[i].cp <= U'9');
        breakBefore_[i] = (afterSpace || afterHyphen || afterSlash) && clusterStart_[i];
    }
    // Where a line may start or end and still reuse the paragraph's shaping.
    std::vector<bool> clean(n + 1, false);
    clean[0] = clean[n] = true;
    for (size_t i = 1; i < n; ++i) {
        clean[i] = space_[i] || space_[i - 1] || breakBefore_[i] ||
                   (clusterStart_[i] && !joinsNeighbours(chars[i - 1].cp) &&
                    !joinsNeighbours(chars[i].cp));
    }

    const ShapeDirection lineDirection = direction == TextDirection::RightToLeft
                                             ? ShapeDirection::RightToLeft
                                             : ShapeDirection::LeftToRight;
    prepareReorder(chars, whole);
    size_t pos = 0;
    while (pos < n) {
        size_t end = greedyEnd(pos, maxWidth26_6);
        size_t contentEnd = end;
        ShapedRun run;
        while (true) {
            contentEnd = end;
            if (end < n) {
                while (contentEnd > pos + 1 && space_[contentEnd - 1]) --contentEnd;
            }
            if (clean[pos] && clean[contentEnd]) {
                // Shaping does not reach across these breaks: reuse the paragraph's glyphs.
                lineFromParagraph(pos, contentEnd, run);
                break;
            }
            shapeRange(fonts_, text_, chars.subspan(pos, contentEnd - pos),
                       faces.subspan(pos, contentEnd - pos), lineDirection, language_, run);
            if (run.width26_6 <= maxWidth26_6) break;
            const size_t shorter = pullBack(pos, contentEnd);
            if (shorter == contentEnd) break;  // a single cluster wider than the line
            end = shorter;
        }
        size_t next = end;
        while (next < n && space_[next]) ++next;
        const bool last = next >= n;
        const uint32_t endByte = contentEnd < n ? chars[contentEnd].offset : paraEndByte;
        sink(std::move(run), chars[pos].offset, endByte, last);
        pos = next;
    }
}

// Bidi levels of the paragraph (resolved as raqm does, direction from the first strong
// character) and its glyphs put back in logical order: raqm gives them in visual order, where
// a right-to-left run also has the glyphs of each cluster reversed.
void LineBreaker::prepareReorder(std::span<const DecodedChar> chars, const ShapedRun& whole) {
    const size_t n = chars.size();
    std::vector<FriBidiChar> codepoints(n);
    for (size_t i = 0; i < n; ++i) codepoints[i] = static_cast<FriBidiChar>(chars[i].cp);
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(codepoints.data(), static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(codepoints.data(), static_cast<FriBidiStrIndex>(n), types.data(),
                              brackets.data());
    FriBidiParType parType = FRIBIDI_PAR_ON;
    const FriBidiLevel maxLevel = fribidi_get_par_embedding_levels_ex(
        types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &parType, levels.data());
    level_.assign(n, 0);
    if (maxLevel > 0) {
        for (size_t i = 0; i < n; ++i) level_[i] = static_cast<uint8_t>(levels[i]);
    }

    const size_t count = whole.glyphs.size();
    std::vector<uint32_t> charOf(count);
    for (size_t v = 0; v < count; ++v) {
        charOf[v] = static_cast<uint32_t>(charIndexOf(chars, whole.glyphs[v].cluster));
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (charOf[a] != charOf[b]) return charOf[a] < charOf[b];
        const bool rtl = (level_[charOf[a]] & 1) != 0;
        return rtl ? a > b : a < b;
    });
    logical_.clear();
    logicalChar_.clear();
    for (size_t v : order) {
        logical_.push_back(whole.glyphs[v]);
        logicalChar_.push_back(charOf[v]);
    }
}

// The glyphs of characters [pos, end) in visual order for a line of their own: the reversals
// of the bidi algorithm's rule L2, from the highest level down to the lowest odd one.
void LineBreaker::lineFromParagraph(size_t pos, size_t end, ShapedRun& out) const {
    const auto first = std::lower_bound(logicalChar_.begin(), logicalChar_.end(), pos);
    const auto last = std::lower_bound(first, logicalChar_.end(), end);
    const size_t begin = static_cast<size_t>(first - logicalChar_.begin());
    const size_t count = static_cast<size_t>(last - first);
    out.glyphs.assign(logical_.begin() + begin, logical_.begin() + begin + count);
    std::vector<uint8_t> levels(count);
    uint8_t highest = 0;
    uint8_t lowestOdd = UINT8_MAX;
    for (size_t i = 0; i < count; ++i) {
        levels[i] = level_[logicalChar_[begin + i]];
        highest = std::max(highest, levels[i]);
        if (levels[i] & 1) lowestOdd = std::min(lowestOdd, levels[i]);
    }
    for (int k = highest; k >= lowestOdd && k > 0; --k) {
        for (size_t i = 0; i < count;) {
            if (levels[i] < k) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < count && levels[j] >= k) ++j;
            std::reverse(out.glyphs.begin() + i, out.glyphs.begin() + j);
            std::reverse(levels.begin() + i, levels.begin() + j);
            i = j;
        }
    }
    out.width26_6 = 0;
    for (const ShapedGlyph& g : out.glyphs) out.width26_6 += g.xAdvance;
}

// Furthest end for a line starting at `pos` by the estimated widths. Spaces may hang past the
// width; the line always takes at least one cluster.
size_t LineBreaker::greedyEnd(size_t pos, long maxWidth26_6) const {
    long content = 0;
    long pending = 0;
    bool any = false;
    size_t lastBreak = pos;
    for (size_t i = pos; i < advance_.size(); ++i) {
        if (i != pos && !clusterStart_[i]) continue;
        if (space_[i]) {
            pending += advance_[i];
            continue;
        }
        if (any && breakBefore_[i]) lastBreak = i;
        if (any && content + pending + advance_[i] > maxWidth26_6) {
            return lastBreak > pos ? lastBreak : i;
        }
        content += pending + advance_[i];
        pending = 0;
        any = true;
    }
    return advance_.size();
}

// A shorter end for the line [pos, end): the last break opportunity inside it, else the last
// cluster boundary; `end` itself when the line cannot shrink.
size_t LineBreaker::pullBack(size_t pos, size_t end) const {
    for (size_t i = end; i-- > pos + 1;) {
        if (breakBefore_[i]) return i;
    }
    for (size_t i = end; i-- > pos + 1;) {
        if (clusterStart_[i] && !space_[i]) return i;
    }
    return end;
}

}  // namespace engine::text_internal
