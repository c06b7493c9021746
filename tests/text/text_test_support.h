#pragma once
// Texts and small helpers shared by the text engine's tests.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_engine.h"

namespace text_test {

inline const std::string kShareSentence =
    "ی بازی خیلی باحال پیدا کردم برو از کافه بازار دانلودش کن";
inline const std::string kStoreLink = "https://cafebazaar.ir/app/com.falvin.mossbeck";

/// Glyphs of a layout whose cluster lies in the byte range of `part` (first occurrence).
inline std::vector<engine::PositionedGlyph> glyphsOf(const engine::TextLayout& layout,
                                                     std::string_view text, std::string_view part) {
    const size_t begin = text.find(part);
    std::vector<engine::PositionedGlyph> out;
    if (begin == std::string_view::npos) return out;
    for (const engine::PositionedGlyph& g : layout.glyphs) {
        if (g.cluster >= begin && g.cluster < begin + part.size()) out.push_back(g);
    }
    return out;
}

/// The text with every ASCII space removed, to compare what lines show with the source.
inline std::string withoutSpaces(std::string_view s) {
    std::string out;
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), [](char c) { return c != ' '; });
    return out;
}

inline std::string lineText(std::string_view text, const engine::LineMetrics& line) {
    return std::string(text.substr(line.byteBegin, line.byteEnd - line.byteBegin));
}

}  // namespace text_test
