// Shaping, bidi and font fallback: the engine's glyphs against HarfBuzz's own shaper, joined
// Persian letters, and mixed Persian/Latin/digit lines in the right visual order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/text_engine.h"
#include "text_test_support.h"

namespace {

using engine::TextDirection;
using engine::TextEngine;
using engine::TextLayout;
using engine::TextStyle;
using text_test::glyphsOf;
using text_test::kShareSentence;

// The common form to which both sides of a comparison are reduced: the engine's glyphs through
// glyphClusters and hb-shape's output through parseHbShape. The defaulted equality lets whole
// vectors be compared in one EXPECT_EQ; advances and positions take no part.
struct GlyphCluster {
    uint32_t glyph = 0;
    uint32_t cluster = 0;
    bool operator==(const GlyphCluster&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints "id=cluster" pairs, the same
// form hb-shape writes.
std::ostream& operator<<(std::ostream& os, const GlyphCluster& g) {
    return os << g.glyph << "=" << g.cluster;
}

// Parses hb-shape's "[id=cluster|id=cluster|...]" output (no names, no positions).
std::vector<GlyphCluster> parseHbShape(const std::string& line) {
    // "[12=4|7=0]" becomes {12,4}, {7,0}. A line without both brackets, or with nothing between
    // them, gives an empty vector, which callers have to treat as "no glyphs".
    std::vector<GlyphCluster> out;
    const size_t open = line.find('[');
    const size_t close = line.rfind(']');
    if (open == std::string::npos || close == std::string::npos) return out;
    std::stringstream items(line.substr(open + 1, close - open - 1));
    std::string item;
    while (std::getline(items, item, '|')) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        out.push_back({static_cast<uint32_t>(std::stoul(item.substr(0, eq))),
                       static_cast<uint32_t>(std::stoul(item.substr(eq + 1)))});
    }
    return out;
}

// Directories are tried in PATH order and the first match wins. The error_code overload makes a
// directory that can't be read count as "not here" instead of throwing.
std::optional<std::filesystem::path> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / program;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::vector<GlyphCluster>> runHbShape(const std::filesystem::path& hbShape,
                                                    const std::string& font,
                                                    const std::string& text) {
    // The options fix the output to what parseHbShape can read and the engine can match: clusters
    // as byte offsets like TextLayout's, glyphs as numbers for stoul, and no position fields after
    // the cluster.
    std::string command = "'";
    command += hbShape.string();
    command += "' --utf8-clusters --language=fa --no-glyph-names --no-positions '";
    command += font;
    command += "' '";
    command += text;
    command += "'";
    // pclose as the deleter closes the pipe on every return. Its exit status is dropped, so a
    // command that fails to run shows up only as output without glyphs, which becomes nullopt
    // below.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    auto parsed = parseHbShape(output);
    if (parsed.empty()) return std::nullopt;
    return parsed;
}

std::vector<GlyphCluster> readFixture() {
    const std::string path = std::string(PONDREL_TEXT_FIXTURES) + "/share_sentence.hb-shape.txt";
    std::ifstream in(path);
    // ASSERT macros can't be used in a function that returns a value, so a file that doesn't open
    // is recorded here and the code goes on to return an empty list.
    EXPECT_TRUE(in) << "cannot open " << path;
    std::string line;
    while (std::getline(in, line)) {
        // Only the first line that starts with a bracket counts; lines before it may hold notes.
        if (!line.empty() && line[0] == '[') return parseHbShape(line);
    }
    ADD_FAILURE() << "no glyph line in " << path;
    return {};
}

// The layout's own glyph order is kept, since hb-shape also prints right-to-left text from the
// leftmost glyph on. Sorting here would hide an ordering mistake.
std::vector<GlyphCluster> glyphClusters(const TextLayout& layout) {
    std::vector<GlyphCluster> out;
    for (const auto& g : layout.glyphs) out.push_back({g.glyphId, g.cluster});
    return out;
}

class ShapingTest : public ::testing::Test {
  protected:
    TextEngine engine_;
    TextStyle style_;
    // Face 0 has to be the Arabic one: hb-shape is given this font file, and glyph ids can only be
    // compared within the same font.
    const std::string& arabicFontPath() const { return engine_.faces().at(0).path; }
};

TEST_F(ShapingTest, ShareSentenceMatchesHarfBuzzShaper) {
    const auto layout = engine_.layout(kShareSentence, style_);
    std::vector<GlyphCluster> expected;
    // An hb-shape that is found but yields nothing fails the test; it doesn't fall back to the
    // fixture, which would hide a broken tool.
    if (auto hbShape = findOnPath("hb-shape")) {
        auto live = runHbShape(*hbShape, arabicFontPath(), kShareSentence);
        ASSERT_TRUE(live.has_value()) << "hb-shape at " << *hbShape << " gave no glyphs";
        expected = *live;
    } else {
        expected = readFixture();
    }
    // Without this, an unreadable fixture and an empty layout would compare as equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(glyphClusters(*layout), expected);
}

TEST_F(ShapingTest, CommittedFixtureMatchesLayout) {
    // The fixture stands in for hb-shape where it is not installed; it must stay true.
    const auto expected = readFixture();
    // The exact count catches a fixture that was cut short before the glyphs are compared one by
    // one.
    ASSERT_EQ(expected.size(), 56u);
    EXPECT_EQ(glyphClusters(*engine_.layout(kShareSentence, style_)), expected);
}

TEST_F(ShapingTest, ShareSentenceRunsRightToLeftInVisualOrder) {
    const auto layout = engine_.layout(kShareSentence, style_);
    EXPECT_EQ(layout->direction, TextDirection::RightToLeft);
    ASSERT_EQ(layout->lines.size(), 1u);
    EXPECT_EQ(layout->lines[0].direction, TextDirection::RightToLeft);
    ASSERT_FALSE(layout->glyphs.empty());
    // Leftmost glyph shows the last character, rightmost the first.
    EXPECT_EQ(layout->glyphs.front().cluster, kShareSentence.rfind("ن"));
    EXPECT_EQ(layout->glyphs.back().cluster, 0u);
    // Strictly falling clusters also mean that no two glyphs share a cluster, so the sentence must
    // shape to at most one glyph per letter. Spaces are held to face 0 as well, so a word gap may
    // not switch fonts.
    for (size_t i = 1; i < layout->glyphs.size(); ++i) {
        EXPECT_LT(layout->glyphs[i].cluster, layout->glyphs[i - 1].cluster) << "glyph " << i;
        EXPECT_GT(layout->glyphs[i].x, layout->glyphs[i - 1].x) << "glyph " << i;
        EXPECT_NE(layout->glyphs[i].glyphId, 0u);
        EXPECT_EQ(layout->glyphs[i].faceIndex, 0) << "Persian glyphs come from the Arabic face";
    }
}

// Each word's letters, shaped alone, give the isolated forms; in the word the joining letters
// take other glyphs. `joined` counts the letters whose form changes in the word.
TEST_F(ShapingTest, LettersJoinInsideWords) {
    struct Case {
        std::string word;
        size_t letters;
        size_t joined;
    };
    // In the word with 7 letters and 3 joined, the first two letters don't connect forward and
    // stay isolated, the next three join as initial, medial and final, and the last two stand
    // alone again.
    const Case cases[] = {
        {"خیلی", 4, 4}, {"باحال", 5, 4}, {"پیدا", 4, 3}, {"دانلودش", 7, 3}, {"بازی", 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto word = engine_.layout(c.word, style_);
        // One glyph per letter is required, so a word whose letters merge into a ligature can't be
        // added to the cases.
        ASSERT_EQ(word->glyphs.size(), c.letters);
        size_t joined = 0;
        for (const auto& g : word->glyphs) {
            // Length of the UTF-8 sequence at the cluster: every letter here is two bytes.
            const auto alone = engine_.layout(c.word.substr(g.cluster, 2), style_);
            ASSERT_EQ(alone->glyphs.size(), 1u);
            if (alone->glyphs[0].glyphId != g.glyphId) ++joined;
        }
        EXPECT_EQ(joined, c.joined);
    }
}

// The pieces needn't cover the whole text: the "Coins" case leaves out its colon.
struct MixedCase {
    std::string text;
    TextDirection direction;
    // Pieces of the text from the leftmost on screen to the rightmost.
    std::vector<std::string> visualOrder;
};

class MixedLineTest : public ShapingTest, public ::testing::WithParamInterface<MixedCase> {};

// Lead bytes 0xD8 to 0xDB cover U+0600 to U+06FF, which includes the Persian digits, yet numbers
// read left to right. They are told apart by the digit one, so a Persian number added as a piece
// must contain it.
bool isPersianPiece(const std::string& piece) {
    return static_cast<unsigned char>(piece[0]) >= 0xD8 &&
           static_cast<unsigned char>(piece[0]) <= 0xDB && piece.find("۱") == std::string::npos;
}

TEST_P(MixedLineTest, PiecesKeepTheirOrderAndFaces) {
    const MixedCase& c = GetParam();
    const auto layout = engine_.layout(c.text, style_);
    EXPECT_EQ(layout->direction, c.direction);
    ASSERT_EQ(layout->lines.size(), 1u);

    for (const auto& g : layout->glyphs) {
        EXPECT_NE(g.glyphId, 0u) << "missing glyph at byte " << g.cluster;
        // The cast keeps bytes above 0x7F from reaching isalpha as negative values. In the C
        // locale only ASCII letters pass, so digits, spaces and punctuation may come from either
        // face.
        const unsigned char byte = static_cast<unsigned char>(c.text[g.cluster]);
        if (std::isalpha(byte)) {
            EXPECT_EQ(engine_.faces().at(g.faceIndex).family, "Noto Sans")
                << "Latin letter at byte " << g.cluster;
        }
    }

    // Starting below zero lets the first piece begin at x = 0. After that each piece must start at
    // or beyond the right edge of the one before, with 0.01 allowed for float rounding.
    float previousRight = -1.0f;
    for (const std::string& piece : c.visualOrder) {
        SCOPED_TRACE(piece);
        const auto glyphs = glyphsOf(*layout, c.text, piece);
        ASSERT_FALSE(glyphs.empty());
        float left = glyphs.front().x;
        float right = glyphs.front().x;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            left = std::min(left, glyphs[i].x);
            right = std::max(right, glyphs[i].x + glyphs[i].advance);
            if (i == 0) continue;
            // Glyphs are in visual order: Persian words read right to left (clusters fall),
            // Latin words and numbers left to right (clusters rise).
            if (isPersianPiece(piece)) {
                EXPECT_LT(glyphs[i].cluster, glyphs[i - 1].cluster);
            } else {
                EXPECT_GT(glyphs[i].cluster, glyphs[i - 1].cluster);
            }
        }
        EXPECT_GE(left + 0.01f, previousRight) << "piece overlaps or precedes its left neighbour";
        previousRight = right;
    }
}

// In "امتیاز 123 Score" the first strong letter makes the line right to left. The number and the
// Latin word each keep their inner order, but the space between them follows the line, so the word
// lands left of the number.
INSTANTIATE_TEST_SUITE_P(
    MixedLines, MixedLineTest,
    ::testing::Values(
        MixedCase{"Score : 7", TextDirection::LeftToRight, {"Score", ":", "7"}},
        MixedCase{"امتیاز ۱۲۳", TextDirection::RightToLeft, {"۱۲۳", "امتیاز"}},
        MixedCase{"امتیاز 123 Score", TextDirection::RightToLeft, {"Score", "123", "امتیاز"}},
        MixedCase{"امتیاز: ۱۲۳ Score", TextDirection::RightToLeft, {"Score", "۱۲۳", ":", "امتیاز"}},
        MixedCase{"Coins: 250 سکه", TextDirection::LeftToRight, {"Coins", "250", "سکه"}}),
    [](const ::testing::TestParamInfo<MixedCase>& info) {
        // Test names may hold only ASCII letters, digits and underscores, so the index is used
        // instead of the text, giving Line0 to Line4.
        return "Line" + std::to_string(info.index);
    });

TEST_F(ShapingTest, LatinOnlyLineUsesTheLatinFaceThroughout) {
    const std::string text = "Score : 7";
    const auto layout = engine_.layout(text, style_);
    // The text is plain ASCII, so its 9 bytes must give 9 glyphs, and glyph i has cluster i. The
    // spaces, the colon and the digit must be in the Latin face too.
    ASSERT_EQ(layout->glyphs.size(), text.size());
    for (size_t i = 0; i < layout->glyphs.size(); ++i) {
        EXPECT_EQ(layout->glyphs[i].cluster, i);
        EXPECT_EQ(engine_.faces().at(layout->glyphs[i].faceIndex).family, "Noto Sans");
    }
}

TEST_F(ShapingTest, PersianDigitsAfterPersianWordUseTheArabicFace) {
    const std::string text = "امتیاز ۱۲۳";
    const auto layout = engine_.layout(text, style_);
    for (const auto& g : glyphsOf(*layout, text, "۱۲۳")) {
        EXPECT_EQ(engine_.faces().at(g.faceIndex).family, "Noto Sans Arabic UI");
    }
}

TEST_F(ShapingTest, SpacingCharactersNeverShowMissingGlyphs) {
    // Tab, no-break space and zero-width space often have no glyph in a font. Glyph id 0 is the
    // missing-glyph box, so none of them may reach the layout as 0.
    for (const std::string text : {"a\tb", "سلام\tدنیا", "a\u00a0b", "x\u200bz", "۱۲\t34"}) {
        SCOPED_TRACE(text);
        const auto layout = engine_.layout(text, style_);
        EXPECT_FALSE(layout->glyphs.empty());
        for (const auto& g : layout->glyphs) EXPECT_NE(g.glyphId, 0u) << "byte " << g.cluster;
    }
    // A tab takes the room of a space.
    EXPECT_FLOAT_EQ(engine_.measure("a\tb", style_).x, engine_.measure("a b", style_).x);
}

}  // namespace
