// Line breaking to a width, hard breaks, alignment of lines and vertical metrics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/text/text_engine.h"
#include "text_test_support.h"

namespace {

using engine::TextAlign;
using engine::TextDirection;
using engine::TextEngine;
using engine::TextLayout;
using engine::TextStyle;
using text_test::kShareSentence;
using text_test::kStoreLink;
using text_test::lineText;
using text_test::withoutSpaces;

// Lays out Persian, Latin and mixed text at chosen widths and checks where lines break, which
// bytes and glyphs they hold and where they sit. Expected positions are mostly derived from the
// engine's own measurements, not written as numbers, so the tests do not depend on exact font
// metrics. A line names its text by a byte range and its glyphs by a range in the layout's shared
// list, stored from left to right whatever the direction. This tolerance absorbs the float
// rounding of summed advances.
constexpr float kEps = 0.01f;

// With the default Start alignment, left-to-right lines sit at the left edge and right-to-left
// lines at the right edge of this width.
TextStyle wrapped(float width, TextAlign align = TextAlign::Start) {
    TextStyle s;
    s.maxWidth = width;
    s.alignment = align;
    return s;
}

// Every line fits the box, the glyphs of each line stay inside it, and the lines together show
// every non-space byte of the text exactly once, in logical order.
void expectWellBroken(const std::string& text, const TextLayout& layout, float width) {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
    // checks still run.
    ASSERT_FALSE(layout.lines.empty());
    std::string shown;
    // Lines may leave a gap but not overlap: in "ab cd" broken at the space, the first line ends
    // at byte 2 and the second begins at byte 3.
    uint32_t previousEnd = 0;
    for (size_t k = 0; k < layout.lines.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        const auto& line = layout.lines[k];
        EXPECT_LE(line.width, width + kEps);
        EXPECT_GE(line.x, -kEps);
        EXPECT_LE(line.x + line.width, width + kEps);
        EXPECT_GE(line.byteBegin, previousEnd);
        // Because of this check the helper does not suit text with empty lines, such as "a\n".
        EXPECT_GT(line.glyphCount, 0u);
        previousEnd = line.byteEnd;
        const std::string part = lineText(text, line);
        // The last line of a paragraph is exempt, since no break removed a space there.
        if (!line.endsParagraph) {
            EXPECT_NE(part.back(), ' ') << "a wrapped line keeps no trailing space";
        }
        // Walks the advances from the line's left edge; their sum has to end at its right edge, so
        // the stored width and the glyphs cannot drift apart.
        float pen = line.x;
        for (uint32_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const auto& g = layout.glyphs[i];
            EXPECT_GE(g.cluster, line.byteBegin);
            EXPECT_LT(g.cluster, line.byteEnd);
            pen += g.advance;
        }
        EXPECT_NEAR(pen, line.x + line.width, kEps);
        shown += part;
    }
    // Together with the ordered byte ranges, this proves that no visible byte was lost or shown
    // twice.
    EXPECT_EQ(withoutSpaces(shown), withoutSpaces(text));
}

TEST(LineBreakingTest, LongSentenceFitsEveryWidth) {
    TextEngine engine;
    const std::string text = kShareSentence + " " + kStoreLink;
    // At the narrow widths the link cannot stay on one line, so breaks at spaces and breaks inside
    // a word both occur.
    for (float width : {60.0f, 120.0f, 180.0f, 260.0f, 400.0f}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const auto layout = engine.layout(text, wrapped(width));
        EXPECT_GT(layout->lines.size(), 1u);
        expectWellBroken(text, *layout, width);
        EXPECT_LE(layout->size.x, width + kEps);
    }
}

TEST(LineBreakingTest, WordsThatFitAreNeverSplit) {
    TextEngine engine;
    // Taken as the widest word of the sentence. If the sentence gets a wider one, the smallest
    // width below would split it and the test would fail.
    const auto widest = engine.measure("دانلودش", TextStyle{}).x;
    for (float width : {widest + 1.0f, 150.0f, 220.0f}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const auto layout = engine.layout(kShareSentence, wrapped(width));
        expectWellBroken(kShareSentence, *layout, width);
        for (const auto& line : layout->lines) {
            // Each line starts a word and ends at a space or at the end of the text.
            EXPECT_TRUE(line.byteBegin == 0 || kShareSentence[line.byteBegin - 1] == ' ');
            // The end is exclusive, so at a break it is the index of the dropped space itself.
            EXPECT_TRUE(line.byteEnd == kShareSentence.size() ||
                        kShareSentence[line.byteEnd] == ' ');
            EXPECT_EQ(line.direction, TextDirection::RightToLeft);
        }
    }
}

TEST(LineBreakingTest, GreedyBreakingFillsEachLine) {
    // The first word of each next line would not have fitted on the line before it.
    TextEngine engine;
    const float width = 200.0f;
    const auto layout = engine.layout(kShareSentence, wrapped(width));
    // Stops before the last line, which has no next word to try. Writing k + 1 on the left avoids
    // the unsigned wrap of size() - 1 on an empty list.
    for (size_t k = 0; k + 1 < layout->lines.size(); ++k) {
        const auto& next = layout->lines[k + 1];
        // The next line begins at a word, so the first space after it ends that word; the last
        // word of the text has none.
        size_t wordEnd = kShareSentence.find(' ', next.byteBegin);
        if (wordEnd == std::string::npos) wordEnd = kShareSentence.size();
        // Runs from the start of this line to the end of the next line's first word, including the
        // space dropped between them.
        const std::string extended =
            kShareSentence.substr(layout->lines[k].byteBegin, wordEnd - layout->lines[k].byteBegin);
        EXPECT_GT(engine.measure(extended, TextStyle{}).x, width) << "line " << k;
    }
}

TEST(LineBreakingTest, EachLineLooksAsIfLaidOutAlone) {
    // A line broken at spaces shows the same glyphs at the same places as its own text laid out
    // on its own (for lines whose first strong character sets the paragraph's direction).
    TextEngine engine;
    struct Case {
        std::string text;
        std::vector<float> widths;
    };
    const Case cases[] = {
        {kShareSentence, {100, 160, 240}},
        {"امتیاز 123 Score و سکه ۴۵ Coins برای شما", {100, 160, 240}},
        {"Score 10 امتیاز and more words سکه here", {100, 160, 240}},
        // Words split inside: Latin keeps its glyphs, Persian letters take the forms of the
        // split pieces.
        {kStoreLink, {100, 160, 240}},
        {"دانلودشدانلودشدانلودش", {40, 70, 100}},
    };
    for (const Case& c : cases) {
        const std::string& text = c.text;
        for (float width : c.widths) {
            SCOPED_TRACE(text + " at " + std::to_string(width));
            // The line's own x is subtracted below, as the same text laid out alone without a
            // width starts at 0.
            const auto layout = engine.layout(text, wrapped(width, TextAlign::Left));
            ASSERT_GT(layout->lines.size(), 1u);
            size_t compared = 0;
            for (const auto& line : layout->lines) {
                const std::string part = lineText(text, line);
                const auto alone = engine.layout(part, TextStyle{});
                // Taken alone, a part that begins with a Latin word reads left to right even if
                // its paragraph is Persian. Its glyphs would then be in another order, so it
                // cannot be compared.
                if (alone->direction != line.direction) continue;
                ++compared;
                ASSERT_EQ(alone->glyphs.size(), line.glyphCount) << part;
                for (uint32_t i = 0; i < line.glyphCount; ++i) {
                    const auto& a = alone->glyphs[i];
                    const auto& b = layout->glyphs[line.firstGlyph + i];
                    EXPECT_EQ(a.glyphId, b.glyphId) << part << " glyph " << i;
                    // Clusters of the lone layout count from the start of the part: cluster 4 in a
                    // line that begins at byte 20 is byte 24 of the whole text.
                    EXPECT_EQ(a.cluster + line.byteBegin, b.cluster) << part << " glyph " << i;
                    EXPECT_NEAR(a.x, b.x - line.x, 0.05f) << part << " glyph " << i;
                    EXPECT_NEAR(a.y - alone->lines[0].baseline, b.y - line.baseline, kEps);
                }
            }
            // Guards against a pass in which every line was skipped for its direction.
            EXPECT_GT(compared, 0u);
        }
    }
}

TEST(LineBreakingTest, OverlongWordBreaksBetweenGlyphs) {
    TextEngine engine;
    for (float width : {40.0f, 100.0f, 150.0f}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const auto layout = engine.layout(kStoreLink, wrapped(width));
        EXPECT_GT(layout->lines.size(), 1u);
        expectWellBroken(kStoreLink, *layout, width);
        std::string joined;
        for (const auto& line : layout->lines) joined += lineText(kStoreLink, line);
        // Compared with nothing removed: the link has no spaces, so a break inside it may neither
        // drop a byte nor add a hyphen.
        EXPECT_EQ(joined, kStoreLink);
    }
}

TEST(LineBreakingTest, LinkBreaksAfterASlashBeforeBreakingGlyphs) {
    TextEngine engine;
    // One unit of slack lets the part up to the last slash fit. The rest of the link is shorter,
    // so it fits the same width and two lines are enough.
    const float width = engine.measure("https://cafebazaar.ir/app/", TextStyle{}).x + 1.0f;
    const auto layout = engine.layout(kStoreLink, wrapped(width));
    ASSERT_EQ(layout->lines.size(), 2u);
    EXPECT_EQ(lineText(kStoreLink, layout->lines[0]), "https://cafebazaar.ir/app/");
    EXPECT_EQ(lineText(kStoreLink, layout->lines[1]), "com.falvin.mossbeck");
    // "//" is never split: a width just short of "https://c" breaks after the whole "//".
    const float narrow = engine.measure("https://c", TextStyle{}).x - 1.0f;
    const auto tight = engine.layout(kStoreLink, wrapped(narrow));
    EXPECT_EQ(lineText(kStoreLink, tight->lines[0]), "https://");
}

TEST(LineBreakingTest, WidthBelowOneGlyphPutsOneClusterPerLine) {
    TextEngine engine;
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Each expected string is one cluster, which can be more than one letter: the four letters of
    // the second text give three lines.
    const Case cases[] = {
        // The space is dropped at the break.
        {"ab سیب", {"a", "b", "س", "ی", "ب"}},
        // Lam and alef form one ligature glyph, which is never split.
        {"سلام", {"س", "لا", "م"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Narrower than any glyph here, so each line has to take one cluster although it does not
        // fit; otherwise breaking could not move on. The lines are wider than the box, which is
        // why expectWellBroken is not used.
        const auto layout = engine.layout(c.text, wrapped(1.0f));
        ASSERT_EQ(layout->lines.size(), c.lines.size());
        for (size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_EQ(lineText(c.text, layout->lines[k]), c.lines[k]);
            EXPECT_EQ(layout->lines[k].glyphCount, 1u);
        }
    }
}

TEST(LineBreakingTest, HardBreaksStartNewParagraphs) {
    TextEngine engine;
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // "\r\n" counts as one break, and neither byte belongs to a line. A break at the end opens an
    // empty line, so two breaks alone give three lines.
    const Case cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n", {"a", ""}},
        {"\n\n", {"", "", ""}},
        {"Score\nامتیاز", {"Score", "امتیاز"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto layout = engine.layout(c.text, TextStyle{});
        ASSERT_EQ(layout->lines.size(), c.lines.size());
        for (size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_EQ(lineText(c.text, layout->lines[k]), c.lines[k]);
            // No width is set, so these lines can end in no other way than with their paragraph.
            EXPECT_TRUE(layout->lines[k].endsParagraph);
        }
    }
    const auto mixed = engine.layout("Score\nامتیاز", TextStyle{});
    EXPECT_EQ(mixed->lines[0].direction, TextDirection::LeftToRight);
    EXPECT_EQ(mixed->lines[1].direction, TextDirection::RightToLeft);
    // The layout as a whole reports the direction of its first paragraph, although the second one
    // differs.
    EXPECT_EQ(mixed->direction, TextDirection::LeftToRight);
}

TEST(LineBreakingTest, WrappedLineKeepsItsParagraphDirection) {
    // The second line starts with a Latin word but belongs to a Persian paragraph: it is set
    // right to left (so its last Latin word is leftmost) and aligned to the right edge.
    TextEngine engine;
    const std::string text = "امتیاز امتیاز Score سکه Coin";
    // The wider of the two intended lines plus a little slack: both fit, but "Score" does not fit
    // behind the first two words.
    const float width = std::max(engine.measure("امتیاز امتیاز", TextStyle{}).x,
                                 engine.measure("Score سکه Coin", TextStyle{}).x) +
                        2.0f;
    const auto layout = engine.layout(text, wrapped(width));
    ASSERT_EQ(layout->lines.size(), 2u);
    EXPECT_EQ(lineText(text, layout->lines[1]), "Score سکه Coin");
    EXPECT_EQ(layout->lines[1].direction, TextDirection::RightToLeft);
    // Start alignment in a right-to-left paragraph puts the line's right end at the box edge.
    EXPECT_NEAR(layout->lines[1].x + layout->lines[1].width, width, kEps);
    const auto first = text_test::glyphsOf(*layout, text, "Score");
    const auto middle = text_test::glyphsOf(*layout, text, "سکه");
    const auto last = text_test::glyphsOf(*layout, text, "Coin");
    // An assertion, because front() and back() below are undefined on an empty list.
    ASSERT_FALSE(first.empty() || middle.empty() || last.empty());
    // From left to right the words stand in reverse reading order: "Coin", then the Persian word,
    // then "Score".
    EXPECT_LT(last.back().x, middle.back().x);
    EXPECT_LT(middle.front().x, first.front().x);
}

TEST(LineBreakingTest, LinesStackByTheLineAdvanceTimesSpacing) {
    TextEngine engine;
    const std::string text = "a\nb\nc";
    TextStyle single;
    TextStyle doubled;
    doubled.lineSpacing = 2.0f;
    const auto one = engine.layout(text, single);
    const auto two = engine.layout(text, doubled);
    ASSERT_EQ(one->lines.size(), 3u);
    // The distance between baselines is measured here, so that the other checks need no font
    // metrics.
    const float advance = one->lines[1].baseline - one->lines[0].baseline;
    EXPECT_GT(advance, single.fontSize * 0.9f);
    EXPECT_NEAR(one->lines[2].baseline - one->lines[1].baseline, advance, kEps);
    // Spacing scales the distance between baselines: with an advance of 30, double spacing puts
    // the second baseline 60 below the first.
    EXPECT_NEAR(two->lines[1].baseline - two->lines[0].baseline, 2 * advance, kEps);
    // The first line starts at the top of the box, so its baseline lies one ascent down.
    EXPECT_NEAR(one->lines[0].baseline, one->lines[0].ascent, kEps);
    // The height ends at the last descent, with no further gap below it.
    EXPECT_NEAR(one->size.y, one->lines[2].baseline + one->lines[2].descent, kEps);
    for (const auto& line : one->lines) {
        const auto& g = one->glyphs[line.firstGlyph];
        EXPECT_NEAR(g.y, line.baseline, kEps);
    }
}

// The text sets the direction, which swaps the sides of Start and End but leaves Left, Right and
// Center alone.
struct AlignCase {
    const char* name;
    std::string text;
    TextAlign align;
    // Where the line's left edge is: 0 left, 1 right, 0.5 centred.
    float edge;
};

TEST(AlignmentTest, LinesSitWhereTheAlignmentSays) {
    TextEngine engine;
    const float width = 300.0f;
    // A single line is also the last of its paragraph, so Justify does not stretch it and it sits
    // as with Start.
    const AlignCase cases[] = {
        {"latin start", "Score : 7", TextAlign::Start, 0.0f},
        {"latin end", "Score : 7", TextAlign::End, 1.0f},
        {"latin left", "Score : 7", TextAlign::Left, 0.0f},
        {"latin right", "Score : 7", TextAlign::Right, 1.0f},
        {"latin center", "Score : 7", TextAlign::Center, 0.5f},
        {"latin justify single line", "Score : 7", TextAlign::Justify, 0.0f},
        {"persian start", "امتیاز ۱۲۳", TextAlign::Start, 1.0f},
        {"persian end", "امتیاز ۱۲۳", TextAlign::End, 0.0f},
        {"persian left", "امتیاز ۱۲۳", TextAlign::Left, 0.0f},
        {"persian right", "امتیاز ۱۲۳", TextAlign::Right, 1.0f},
        {"persian center", "امتیاز ۱۲۳", TextAlign::Center, 0.5f},
        {"persian justify single line", "امتیاز ۱۲۳", TextAlign::Justify, 1.0f},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = engine.layout(c.text, wrapped(width, c.align));
        ASSERT_EQ(layout->lines.size(), 1u);
        const auto& line = layout->lines[0];
        EXPECT_NEAR(line.x, (width - line.width) * c.edge, kEps);
        // The first stored glyph is the leftmost one, in Persian lines too. The wider tolerance
        // allows for a glyph drawn slightly off its pen position.
        EXPECT_NEAR(layout->glyphs[line.firstGlyph].x, line.x, 1.0f);
        // The box is the width asked for, even though the line is narrower.
        EXPECT_FLOAT_EQ(layout->boxWidth, width);
    }
}

TEST(AlignmentTest, NoWrapAlignsInTheWidestLine) {
    TextEngine engine;
    TextStyle centred;
    centred.alignment = TextAlign::Center;
    const auto layout = engine.layout("ab\nlonger line", centred);
    ASSERT_EQ(layout->lines.size(), 2u);
    // With no width set, the widest line becomes the box, so that line starts at 0 and the shorter
    // one is centred over it.
    EXPECT_FLOAT_EQ(layout->boxWidth, layout->lines[1].width);
    EXPECT_NEAR(layout->lines[1].x, 0.0f, kEps);
    EXPECT_NEAR(layout->lines[0].x, (layout->lines[1].width - layout->lines[0].width) / 2, kEps);
}

TEST(AlignmentTest, JustifyStretchesWrappedLinesButNotTheLast) {
    TextEngine engine;
    const float width = 200.0f;
    // One right-to-left and one left-to-right text, since the unstretched last line goes to a
    // different side in each.
    for (const std::string& text : {kShareSentence, std::string("one two three four five six "
                                                                "seven eight nine ten")}) {
        SCOPED_TRACE(text);
        const auto layout = engine.layout(text, wrapped(width, TextAlign::Justify));
        ASSERT_GT(layout->lines.size(), 1u);
        const bool rtl = layout->direction == TextDirection::RightToLeft;
        for (size_t k = 0; k < layout->lines.size(); ++k) {
            const auto& line = layout->lines[k];
            if (k + 1 < layout->lines.size()) {
                EXPECT_NEAR(line.x, 0.0f, kEps) << "line " << k;
                // Stretching adds to many gaps, so their summed rounding gets a wider tolerance
                // than a single position.
                EXPECT_NEAR(line.width, width, 0.05f) << "line " << k;
            } else {
                // Needs a last line that does not happen to fill the width; a change of text or
                // width can break this without any error in justifying.
                EXPECT_LT(line.width, width - 1.0f);
                // The last line falls back to the start side: the right edge for Persian, 0 for
                // Latin.
                EXPECT_NEAR(line.x, rtl ? width - line.width : 0.0f, kEps);
            }
        }
    }
}

}  // namespace
