#pragma once
// Breaks a paragraph into lines no wider than a width: at spaces (and after a hyphen or a
// slash inside a word), and inside a word at a cluster boundary when the word alone is too wide.
// The paragraph is shaped once; a line that starts and ends at such breaks takes its glyphs from
// that shaping, reordered for the line by the paragraph's bidi levels. A line that splits a word
// of a cursive script is shaped on its own (letter forms change at the split) and pulled back if
// it still overflows.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_style.h"
#include "font_set.h"
#include "shaper.h"
#include "utf8.h"

namespace engine::text_internal {

class LineBreaker {
  public:
    /// Receives each line's glyphs, its byte range and whether it ends the paragraph.
    using LineSink = std::function<void(ShapedRun&&, uint32_t, uint32_t, bool)>;

    LineBreaker(FontSet& fonts, std::string_view text, const std::string& language)
        : fonts_(fonts), text_(text), language_(language) {}

    /// `paraEndByte` is the byte offset where the paragraph ends; maxWidth26_6 <= 0 never wraps.
    void breakParagraph(std::span<const DecodedChar> chars, std::span<const uint16_t> faces,
                        TextDirection direction, long maxWidth26_6, uint32_t paraEndByte,
                        const LineSink& sink);

  private:
    size_t greedyEnd(size_t pos, long maxWidth26_6) const;
    size_t pullBack(size_t pos, size_t end) const;
    void prepareReorder(std::span<const DecodedChar> chars, const ShapedRun& whole);
    void lineFromParagraph(size_t pos, size_t end, ShapedRun& out) const;

    FontSet& fonts_;
    std::string_view text_;
    const std::string& language_;
    // Per character of the current paragraph.
    std::vector<long> advance_;
    std::vector<bool> clusterStart_;
    std::vector<bool> space_;
    std::vector<bool> breakBefore_;
    std::vector<uint8_t> level_;
    // The paragraph's glyphs in logical order, with the character each belongs to.
    std::vector<ShapedGlyph> logical_;
    std::vector<uint32_t> logicalChar_;
};

}  // namespace engine::text_internal
