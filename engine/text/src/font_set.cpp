/*
 * Loads the fonts of a family fallback chain through FreeType and decides which face draws each
 * character. Regular faces are loaded in the constructor and bold ones by the first chain(true);
 * both go into one list, and the rest of the code refers to a face by its index there. assignFaces
 * picks faces along a chain, and metrics gives line measures that suit all faces of it. A face
 * holds one current size, so setSize has to run before size-dependent data is read from it.
 */
#include "font_set.h"

#include <hb.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/data/asset_source.h"
#include "engine/text/font_locator.h"

namespace engine::text_internal {
namespace {

// Characters of no script of their own (spaces, digits, punctuation, combining marks) go with
// their neighbours' face, so a Latin word keeps its spaces and a Persian one its digits.
bool isNeutral(char32_t cp) {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), cp);
    // Unknown covers unassigned and private-use code points, so these follow their neighbours as
    // well.
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

}  // namespace

FontSet::FontSet(std::vector<std::string> families, std::filesystem::path folder)
    : families_(std::move(families)), folder_(std::move(folder)) {
    if (families_.empty()) throw std::invalid_argument("TextEngine: no font families given");
    if (FT_Init_FreeType(&library_) != 0) {
        throw std::runtime_error("TextEngine: FreeType could not be initialised");
    }
    // The destructor does not run when a constructor throws, so the faces loaded so far and the
    // library are released by hand, faces first because closing the library would destroy them
    // too.
    try {
        for (const std::string& family : families_) regular_.push_back(load(family, false));
    } catch (...) {
        for (Face& f : faces_) FT_Done_Face(f.face);
        FT_Done_FreeType(library_);
        throw;
    }
}

FontSet::~FontSet() {
    for (Face& f : faces_) FT_Done_Face(f.face);
    FT_Done_FreeType(library_);
}

uint16_t FontSet::load(const std::string& family, bool bold) {
    // The shipped face, through the asset source (a phone's package holds no files), else the
    // system's through fontconfig.
    std::string file;
    for (char c : family) {
        if (c != ' ') file += c;
    }
    file += bold ? "-Bold.ttf" : "-Regular.ttf";
    std::optional<std::vector<std::uint8_t>> shipped;
    if (!folder_.empty()) shipped = readShippedOrFile(folder_ / file);
    FT_Face face = nullptr;
    std::string path;
    if (shipped) {
        path = (folder_ / file).string();
        // FreeType reads from this buffer without copying it. When fontBytes_ grows, the inner
        // vectors are moved and their buffers keep their addresses, so faces opened earlier stay
        // valid.
        std::vector<unsigned char>& bytes =
            fontBytes_.emplace_back(shipped->begin(), shipped->end());
        if (FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                               &face) != 0) {
            fontBytes_.pop_back();
            throw FontNotFound("font family '" + family + "': FreeType could not read " + path);
        }
    } else {
        path = findFontFile(family, bold);
        if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
            throw FontNotFound("font family '" + family + "': FreeType could not open " + path);
        }
    }
    // The highest index given out is 65534, which leaves UINT16_MAX free as the unset mark in
    // assignFaces.
    if (faces_.size() >= UINT16_MAX) {
        FT_Done_Face(face);
        throw std::runtime_error("TextEngine: too many faces");
    }
    // Size -1 makes the first setSize go through to FreeType. faces_ and infos_ grow together, so
    // one index serves both.
    faces_.push_back(Face{face, -1});
    infos_.push_back(FaceInfo{family, path, bold});
    return static_cast<uint16_t>(faces_.size() - 1);
}

const std::vector<uint16_t>& FontSet::chain(bool bold) {
    if (!bold) return regular_;
    if (bold_.empty()) {
        for (size_t i = 0; i < families_.size(); ++i) {
            try {
                bold_.push_back(load(families_[i], true));
            } catch (const FontNotFound& e) {
                Log::warning(std::string("text: ") + e.what() + "; using the regular face");
                // Keeps bold_ in step with families_, one entry per family in the same fallback
                // order.
                bold_.push_back(regular_[i]);
            }
        }
    }
    return bold_;
}

void FontSet::setSize(uint16_t index, long size26_6) {
    Face& f = faces_[index];
    if (f.size26_6 == size26_6) return;
    // Sizes are in 1/64 pixel, so 24 pixels is 1536; at 72 dpi a point equals a pixel. The size is
    // recorded only after success, so a refused one is tried again next time.
    if (FT_Set_Char_Size(f.face, 0, size26_6, 72, 72) != 0) {
        throw std::invalid_argument("TextEngine: face '" + infos_[index].family +
                                    "' cannot be set to size " + std::to_string(size26_6 / 64.0));
    }
    f.size26_6 = size26_6;
}

uint16_t FontSet::indexOf(FT_Face face) const {
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].face == face) return static_cast<uint16_t>(i);
    }
    return 0;
}

void FontSet::assignFaces(std::span<const DecodedChar> chars, const std::vector<uint16_t>& chain,
                          std::vector<uint16_t>& out) const {
    constexpr uint16_t kUnset = UINT16_MAX;
    const size_t n = chars.size();
    out.assign(n, kUnset);
    auto has = [&](uint16_t f, char32_t cp) { return FT_Get_Char_Index(faces_[f].face, cp) != 0; };
    auto firstWith = [&](char32_t cp) {
        for (uint16_t f : chain) {
            if (has(f, cp)) return f;
        }
        // No face has the character: the first one takes it and will show its missing-glyph shape.
        return chain.front();
    };
    std::vector<bool> neutral(n);
    for (size_t i = 0; i < n; ++i) {
        neutral[i] = isNeutral(chars[i].cp);
        if (!neutral[i]) out[i] = firstWith(chars[i].cp);
    }
    // Face of the next strong character, for neutrals at the start of a run.
    std::vector<uint16_t> nextStrong(n + 1, kUnset);
    // Filled from the back; the extra last element stays unset, so reading i + 1 is valid for the
    // last character too.
    for (size_t i = n; i-- > 0;) nextStrong[i] = neutral[i] ? nextStrong[i + 1] : out[i];
    for (size_t i = 0; i < n; ++i) {
        if (!neutral[i]) continue;
        const char32_t cp = chars[i].cp;
        // The previous character's face is already final here, even if that one was neutral, so a
        // face carries on through a run of spaces and digits. A space between two words takes the
        // left word's face if it has a space, else the right word's.
        if (i > 0 && has(out[i - 1], cp)) {
            out[i] = out[i - 1];
        } else if (nextStrong[i + 1] != kUnset && has(nextStrong[i + 1], cp)) {
            out[i] = nextStrong[i + 1];
        } else {
            out[i] = firstWith(cp);
        }
    }
}

ChainMetrics FontSet::metrics(const std::vector<uint16_t>& chain, long size26_6) {
    ChainMetrics m;
    for (uint16_t f : chain) {
        setSize(f, size26_6);
        const FT_Size_Metrics& sm = faces_[f].face->size->metrics;
        m.ascent = std::max(m.ascent, static_cast<float>(sm.ascender) / 64.0f);
        // FreeType gives the descender as a negative number below the baseline.
        m.descent = std::max(m.descent, static_cast<float>(-sm.descender) / 64.0f);
        m.lineAdvance = std::max(m.lineAdvance, static_cast<float>(sm.height) / 64.0f);
    }
    // The maxima may come from different faces: ascent 20, descent 5, height 26 and ascent 18,
    // descent 9, height 27 give 20 + 9 = 29, more than either height.
    m.lineAdvance = std::max(m.lineAdvance, m.ascent + m.descent);
    return m;
}

}  // namespace engine::text_internal
