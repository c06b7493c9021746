/*
 * Shapes one contiguous range of a text by giving raqm its bytes, a direction, an optional
 * language and the face of each stretch, then copies the glyphs out. raqm sees just the slice, so
 * offsets are made relative to it on the way in and turned back into whole-text offsets on the way
 * out. The output is emptied first and filled after the last raqm check, so a raqm error leaves no
 * partial run.
 */
#include "shaper.h"

#include <raqm.h>

#include <memory>
#include <stdexcept>

namespace engine::text_internal {
namespace {

struct RaqmDeleter {
    void operator()(raqm_t* rq) const { raqm_destroy(rq); }
};

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("text shaping failed: ") + what);
}

}  // namespace

void shapeRange(FontSet& fonts, std::string_view text, std::span<const DecodedChar> chars,
                std::span<const uint16_t> faces, ShapeDirection direction,
                const std::string& language, ShapedRun& out) {
    out.glyphs.clear();
    out.width26_6 = 0;
    if (chars.empty()) return;
    const uint32_t begin = chars.front().offset;
    const uint32_t end = chars.back().offset + chars.back().length;
    const std::string_view slice = text.substr(begin, end - begin);

    std::unique_ptr<raqm_t, RaqmDeleter> rq(raqm_create());
    check(rq != nullptr, "raqm_create");
    check(raqm_set_text_utf8(rq.get(), slice.data(), slice.size()), "raqm_set_text_utf8");
    // Paragraph direction is detected from the first strong character unless the caller
    // already knows it (a wrapped line takes its paragraph's direction).
    raqm_direction_t dir = RAQM_DIRECTION_DEFAULT;
    if (direction == ShapeDirection::LeftToRight) dir = RAQM_DIRECTION_LTR;
    if (direction == ShapeDirection::RightToLeft) dir = RAQM_DIRECTION_RTL;
    check(raqm_set_par_direction(rq.get(), dir), "raqm_set_par_direction");
    if (!language.empty()) {
        check(raqm_set_language(rq.get(), language.c_str(), 0, slice.size()), "raqm_set_language");
    }
    // One face range per run of characters sharing a face (byte offsets into the slice).
    size_t runStart = 0;
    // The extra step at i == chars.size() closes the last run, and that test comes first so
    // faces[i] is not read past the end. One-byte characters at offsets 10, 11 and 12 with faces
    // 0, 0, 1 give the ranges start 0 length 2 and start 2 length 1.
    for (size_t i = 1; i <= chars.size(); ++i) {
        if (i == chars.size() || faces[i] != faces[runStart]) {
            const uint32_t from = chars[runStart].offset - begin;
            const uint32_t to = (i == chars.size() ? end : chars[i].offset) - begin;
            check(raqm_set_freetype_face_range(rq.get(), fonts.face(faces[runStart]), from,
                                               to - from),
                  "raqm_set_freetype_face_range");
            runStart = i;
        }
    }
    check(raqm_layout(rq.get()), "raqm_layout");

    size_t count = 0;
    // The array belongs to rq, so the glyphs are copied before rq is destroyed on return.
    const raqm_glyph_t* glyphs = raqm_get_glyphs(rq.get(), &count);
    check(glyphs != nullptr || count == 0, "raqm_get_glyphs");
    out.glyphs.reserve(count);
    FT_Face lastFace = nullptr;
    uint16_t lastIndex = 0;
    for (size_t i = 0; i < count; ++i) {
        const raqm_glyph_t& g = glyphs[i];
        if (g.ftface != lastFace) {
            lastFace = g.ftface;
            lastIndex = fonts.indexOf(g.ftface);
        }
        // For a slice starting at byte 10, a raqm cluster of 3 is stored as 13.
        out.glyphs.push_back(ShapedGlyph{g.index, lastIndex, g.x_advance, g.x_offset, g.y_offset,
                                         g.cluster + begin});
        out.width26_6 += g.x_advance;
    }
}

}  // namespace engine::text_internal
