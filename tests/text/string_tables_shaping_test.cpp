// Every text of the shipped string tables, shaped run by run: each run of one bidi level and
// one face must give HarfBuzz's own glyphs for that face and direction, the runs must come in
// FriBiDi's visual order, and Arabic-script letters must be in the Arabic face, Latin letters
// in the Latin face. Compared with a live hb-shape where it is installed, else with the
// committed fixture (fixtures/string_tables.hb-shape.txt, made by this test with
// PONDREL_WRITE_SHAPING_FIXTURE=1).

#include <fribidi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data_file.h"
#include "engine/i18n/string_table.h"
#include "engine/text/text_engine.h"

namespace {

using engine::TextEngine;
using engine::TextStyle;

// The macro has to expand to a string literal, since it is joined to the file name at compile
// time. The same path is read at the start of the test and overwritten in write mode.
const char* const kFixture = PONDREL_TEXT_FIXTURES "/string_tables.hb-shape.txt";

// Ties the two ways of counting together: FriBiDi works by character index, while glyph clusters
// and substr work by byte offset.
struct Char {
    std::uint32_t cp = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The lead byte gives the length and its low bits start the code point; each following byte adds
// six bits. D9 86 gives 0x19, then (0x19 << 6) | 0x06 = 0x646. Continuation bytes aren't checked,
// so the input must be valid UTF-8.
std::vector<Char> decode(const std::string& s) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::uint32_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::uint32_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({cp, static_cast<std::uint32_t>(i), n});
        i += n;
    }
    return out;
}

// The first range also holds Arabic-Indic and Persian digits and Arabic punctuation, so these are
// held to the Arabic face just like letters.
bool isArabicScript(std::uint32_t cp) {
    return (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) ||
           (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

// Covers ASCII and the accented letters up to Latin Extended-B. ASCII digits, spaces and
// punctuation match neither this nor isArabicScript, so their face isn't checked.
bool isLatinLetter(std::uint32_t cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0xC0 && cp <= 0x24F);
}

// Nothing can be escaped inside single quotes in a shell, so each quote closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Without a PATH or a match this gives nullopt, which switches the test to the fixture.
std::optional<std::string> hbShapePath() {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::error_code ec;
        const auto candidate = std::filesystem::path(dir) / "hb-shape";
        if (!dir.empty() && std::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return std::nullopt;
}

/// One run: what it is and HarfBuzz's "[glyph=cluster|...]" for it (clusters of the run).
struct ShapedRun {
    // Also the fixture's key, so it must be unique and free of tabs. A text edit that moves a run
    // changes its offset and with it the key.
    std::string id;  ///< "<table> <key> <paragraph> <byte offset of the run>"
    std::string face;
    // The rest of the paragraph on both sides. HarfBuzz looks at it when joining letters at the
    // run's edges, so a run cut in mid-word still gets its connected forms.
    std::string text, before, after;
    bool rtl = false;
    std::string language;
};

std::string shapeLive(const std::string& hbShape, const ShapedRun& run) {
    // Direction is passed explicitly because it comes from the bidi level, not from what hb-shape
    // would guess from the run's characters. Every text argument is quoted, since table strings
    // may hold apostrophes or other shell characters.
    std::string command = quoted(hbShape) + " --utf8-clusters --no-glyph-names --no-positions" +
                          " --direction=" + (run.rtl ? "rtl" : "ltr") +
                          " --language=" + run.language + " --text-before=" + quoted(run.before) +
                          " --text-after=" + quoted(run.after) + " " + quoted(run.face) + " " +
                          quoted(run.text);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    // An empty result can't equal the bracketed engine string, so a failed start shows as a
    // mismatch for that run.
    if (!pipe) return "";
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    // The line end is stripped because the result is compared as a whole string and written as one
    // fixture line.
    return output;
}

// A file that can't be opened gives an empty map without failing, which lets write mode create the
// fixture from nothing. The caller decides when empty is an error. If an id occurs twice, the
// later line wins.
std::map<std::string, std::string> readFixture() {
    std::map<std::string, std::string> out;
    std::ifstream in(kFixture);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab != std::string::npos) out[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return out;
}

class StringTablesShapingTest : public ::testing::Test {
  protected:
    TextEngine engine_;
};

TEST_F(StringTablesShapingTest, EveryStringShapesRunByRunAsHarfBuzzDoes) {
    const auto hbShape = hbShapePath();
    const bool writeFixture = std::getenv("PONDREL_WRITE_SHAPING_FIXTURE") != nullptr;
    // Write mode without hb-shape stops here, before the existing fixture could be replaced by a
    // file with no runs.
    ASSERT_TRUE(hbShape || !writeFixture) << "the fixture is made from a live hb-shape";
    const auto fixture = readFixture();
    if (!hbShape) {
        ASSERT_FALSE(fixture.empty()) << "no hb-shape and no fixture at " << kFixture;
    }
    // Filled on every run that has a live hb-shape, not only in write mode, because the check at
    // the end compares it with the committed fixture.
    std::ostringstream written;
    written << "# HarfBuzz's shaping of every run of the shipped string tables (glyph=UTF-8\n"
            << "# cluster within the run), made by string_tables_shaping_test with\n"
            << "# PONDREL_WRITE_SHAPING_FIXTURE=1 and a live hb-shape.\n";

    int runs = 0;
    for (const char* language : {"en", "fa"}) {
        const auto table = engine::StringTable::load(engine::assetsDirectory() / "strings" /
                                                     (std::string(language) + ".strings"));
        ASSERT_GT(table.size(), 0u);
        TextStyle style;
        style.language = language;
        for (const std::string& key : table.keys()) {
            std::stringstream lines(*table.find(key));
            int paragraph = 0;
            // The counter is in the loop header so that empty lines count too: "a\n\nb" has
            // paragraphs 0 and 2. The ids in the fixture depend on this numbering.
            for (std::string text; std::getline(lines, text, '\n'); ++paragraph) {
                if (text.empty()) continue;
                SCOPED_TRACE(std::string(language) + " " + key + ": " + text);
                const auto layout = engine_.layout(text, style);
                // The visual order below is worked out for the whole paragraph as one line, so a
                // wrapped layout couldn't be compared with it.
                ASSERT_EQ(layout->lines.size(), 1u);
                const std::vector<Char> chars = decode(text);
                const auto n = static_cast<FriBidiStrIndex>(chars.size());

                // FriBiDi's levels and visual order for the paragraph's direction.
                std::vector<FriBidiChar> cps;
                for (const Char& c : chars) cps.push_back(c.cp);
                std::vector<FriBidiCharType> types(chars.size());
                std::vector<FriBidiBracketType> brackets(chars.size());
                std::vector<FriBidiLevel> levels(chars.size());
                // The order is fixed: bracket types are derived from the bidi types, and the
                // levels need both.
                fribidi_get_bidi_types(cps.data(), n, types.data());
                fribidi_get_bracket_types(cps.data(), n, types.data(), brackets.data());
                // The base direction comes from the layout, so this checks the order within that
                // direction, not the choice of direction. It is passed by address because FriBiDi
                // may write the resolved direction back.
                FriBidiParType base = layout->direction == engine::TextDirection::RightToLeft
                                          ? FRIBIDI_PAR_RTL
                                          : FRIBIDI_PAR_LTR;
                // FriBiDi returns the highest level plus one, so zero can only mean failure.
                ASSERT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n,
                                                              &base, levels.data()),
                          0);
                std::vector<FriBidiStrIndex> visual(chars.size());
                // fribidi_reorder_line permutes whatever map it is given, so it has to start as
                // the identity. Afterwards visual[v] is the logical index of the character shown
                // at place v.
                for (FriBidiStrIndex i = 0; i < n; ++i) visual[static_cast<std::size_t>(i)] = i;
                // Reordering may reset the levels of trailing white space in place. It works on a
                // copy so that the runs below are split by the original levels.
                std::vector<FriBidiLevel> lineLevels = levels;
                ASSERT_NE(fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base,
                                               lineLevels.data(), nullptr, visual.data()),
                          0);
                // The inverse of the map: visual {2, 0, 1} gives visualIndexOf {1, 2, 0}, the
                // place on screen for each logical character.
                std::vector<int> visualIndexOf(chars.size());
                for (std::size_t v = 0; v < visual.size(); ++v) {
                    visualIndexOf[static_cast<std::size_t>(visual[v])] = static_cast<int>(v);
                }

                // The face of every character: the face of the glyph cluster it is in.
                std::map<std::uint32_t, std::uint16_t> faceAt;
                // emplace keeps the first glyph's face when several glyphs share a cluster.
                for (const auto& g : layout->glyphs) faceAt.emplace(g.cluster, g.faceIndex);
                std::vector<int> faceOf(chars.size(), -1);
                int current = -1;
                for (std::size_t i = 0; i < chars.size(); ++i) {
                    // A character without a cluster of its own, such as a mark merged into its
                    // base or the later part of a ligature, takes the face of the character before
                    // it.
                    if (auto it = faceAt.find(chars[i].offset); it != faceAt.end())
                        current = it->second;
                    faceOf[i] = current;
                    // The index is still -1 before the first cluster; max keeps the lookup in
                    // range.
                    const std::string& family =
                        engine_.faces().at(static_cast<std::size_t>(std::max(current, 0))).family;
                    if (isArabicScript(chars[i].cp)) {
                        EXPECT_NE(family.find("Arabic"), std::string::npos)
                            << "Arabic-script character at byte " << chars[i].offset << " in "
                            << family;
                    } else if (isLatinLetter(chars[i].cp)) {
                        EXPECT_EQ(family, "Noto Sans")
                            << "Latin letter at byte " << chars[i].offset;
                    }
                }
                for (const auto& g : layout->glyphs) EXPECT_NE(g.glyphId, 0u) << "missing glyph";

                // Runs: characters of one level and one face, in logical order.
                struct Span {
                    std::size_t first, last;
                };
                std::vector<Span> spans;
                for (std::size_t i = 0; i < chars.size(); ++i) {
                    // Comparing with the last character of the open run is enough, since all its
                    // characters agree. In "امتیاز 123" set in one face, six letters and the space
                    // have level 1 and the digits level 2, giving {0,6} and {7,9}.
                    if (!spans.empty() && levels[i] == levels[spans.back().last] &&
                        faceOf[i] == faceOf[spans.back().last]) {
                        spans.back().last = i;
                    } else {
                        spans.push_back({i, i});
                    }
                }
                // The engine's glyphs of each run, in the order it shows them; the runs in the
                // order their glyphs first appear.
                std::vector<int> runOrder;
                std::vector<std::string> engineGlyphs(spans.size());
                for (const auto& g : layout->glyphs) {
                    for (std::size_t r = 0; r < spans.size(); ++r) {
                        const std::uint32_t begin = chars[spans[r].first].offset;
                        const std::uint32_t end =
                            chars[spans[r].last].offset + chars[spans[r].last].length;
                        if (g.cluster < begin || g.cluster >= end) continue;
                        // An empty string marks a run not seen yet, so this test must come before
                        // the append. A run is listed once, even if its glyphs were split up on
                        // screen.
                        if (engineGlyphs[r].empty()) runOrder.push_back(static_cast<int>(r));
                        // Clusters are made relative to the run because hb-shape receives only the
                        // run as its text. In "امتیاز 123" the digits start at byte 13, so cluster
                        // 15 is written as 2.
                        engineGlyphs[r] += (engineGlyphs[r].empty() ? "" : "|") +
                                           std::to_string(g.glyphId) + "=" +
                                           std::to_string(g.cluster - begin);
                    }
                }
                std::vector<int> fribidiOrder(spans.size());
                for (std::size_t r = 0; r < spans.size(); ++r)
                    fribidiOrder[r] = static_cast<int>(r);
                // Runs are sorted by the screen place of their first character. As runOrder lists
                // only runs that have glyphs, a run that produced none also fails the comparison.
                std::sort(fribidiOrder.begin(), fribidiOrder.end(), [&](int a, int b) {
                    return visualIndexOf[spans[static_cast<std::size_t>(a)].first] <
                           visualIndexOf[spans[static_cast<std::size_t>(b)].first];
                });
                EXPECT_EQ(runOrder, fribidiOrder) << "runs out of FriBiDi's visual order";

                for (std::size_t r = 0; r < spans.size(); ++r) {
                    const std::uint32_t begin = chars[spans[r].first].offset;
                    const std::uint32_t end =
                        chars[spans[r].last].offset + chars[spans[r].last].length;
                    ShapedRun run;
                    run.id = std::string(language) + " " + key + " " + std::to_string(paragraph) +
                             " " + std::to_string(begin);
                    run.face =
                        engine_.faces().at(static_cast<std::size_t>(faceOf[spans[r].first])).path;
                    run.text = text.substr(begin, end - begin);
                    run.before = text.substr(0, begin);
                    run.after = text.substr(end);
                    // Odd bidi levels run right to left and even ones left to right, so a number
                    // at level 2 within a Persian line is shaped left to right.
                    run.rtl = levels[spans[r].first] % 2 == 1;
                    run.language = language;
                    std::string expected;
                    if (hbShape) {
                        expected = shapeLive(*hbShape, run);
                        written << run.id << "\t" << expected << "\n";
                    } else {
                        const auto it = fixture.find(run.id);
                        // This has to be an ASSERT, because the iterator is dereferenced right
                        // after. A new or reworded string can end the test here until the fixture
                        // is remade.
                        ASSERT_NE(it, fixture.end())
                            << "run " << run.id << " is not in the fixture";
                        expected = it->second;
                    }
                    // The comparison is by text, so glyph ids, clusters and their order must all
                    // agree. The engine string was built without brackets and gets them here.
                    EXPECT_EQ("[" + engineGlyphs[r] + "]", expected)
                        << "run " << run.id << " \"" << run.text << "\" in "
                        << std::filesystem::path(run.face).filename().string()
                        << (run.rtl ? ", right to left" : ", left to right");
                    ++runs;
                }
            }
        }
    }
    // A lower bound on coverage: texts that load but turn out mostly empty would otherwise pass
    // with hardly anything compared.
    EXPECT_GT(runs, 186);
    if (writeFixture) {
        // The file is replaced as a whole, but only if no ASSERT in the loop ended the test first.
        // Failed EXPECTs don't prevent the write.
        std::ofstream out(kFixture, std::ios::trunc);
        out << written.str();
    } else if (hbShape && !fixture.empty()) {
        // The fixture stands in where hb-shape is missing: it must stay what hb-shape says.
        std::map<std::string, std::string> live;
        // The collected text is parsed by the same rules as the file. The maps must match in both
        // directions, so entries left over from deleted strings make the fixture stale as well.
        std::istringstream in(written.str());
        for (std::string line; std::getline(in, line);) {
            const auto tab = line.find('\t');
            if (line[0] != '#' && tab != std::string::npos)
                live[line.substr(0, tab)] = line.substr(tab + 1);
        }
        EXPECT_TRUE(live == fixture) << "the fixture is out of date: remake it with "
                                        "PONDREL_WRITE_SHAPING_FIXTURE=1";
    }
}

}  // namespace
