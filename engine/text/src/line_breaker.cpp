#include "line_breaker.h"

#include <algorithm>

namespace engine::text_internal {
namespace {

bool isBreakSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200B && cp != 0x2007) || cp == 0x205F;
}

bool isHyphen(char32_t cp) {
    return cp == U'-' || cp == 0x2010 || cp == 0x2013;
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
        auto it = std::lower_bound(chars.begin(), chars.end(), g.cluster,
                                   [](const DecodedChar& c, uint32_t b) { return c.offset < b; });
        if (it == chars.end() || it->offset != g.cluster) {
            if (it == chars.begin()) continue;
            --it;
        }
        const size_t ci = static_cast<size_t>(it - chars.begin());
        advance_[ci] += g.xAdvance;
        clusterStart_[ci] = true;
    }
    clusterStart_[0] = true;
    for (size_t i = 0; i < n; ++i) space_[i] = isBreakSpace(chars[i].cp);
    for (size_t i = 1; i < n; ++i) {
        if (space_[i]) continue;
        const bool afterSpace = space_[i - 1];
        const bool afterHyphen = isHyphen(chars[i - 1].cp) && i >= 2 && !space_[i - 2];
        breakBefore_[i] = (afterSpace || afterHyphen) && clusterStart_[i];
    }

    const ShapeDirection lineDirection = direction == TextDirection::RightToLeft
                                             ? ShapeDirection::RightToLeft
                                             : ShapeDirection::LeftToRight;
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
