// The layout cache and the measuring helpers built on it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/text/text_engine.h"
#include "text_test_support.h"

namespace {

using engine::TextAlign;
using engine::TextEngine;
using engine::TextEngineOptions;
using engine::TextStyle;
using text_test::kShareSentence;
using text_test::kStoreLink;

// Lays out equal or slightly changed text and compares the addresses of the results: a cache hit
// returns the same object, a miss a new one. The earlier layout has to stay held during such a
// comparison, or a new one could reuse its freed address and look like a hit. Lookups also change
// the counts and the order of eviction, so adding or moving one can change later results. The last
// tests check that measuring and splitting into lines agree with the layouts.
TEST(LayoutCacheTest, UnchangedTextAndStyleReturnTheSameLayout) {
    TextEngine engine;
    TextStyle style;
    style.maxWidth = 200;
    const auto first = engine.layout(kShareSentence, style);
    const auto second = engine.layout(kShareSentence, style);
    EXPECT_EQ(first.get(), second.get());
    const auto stats = engine.cacheStats();
    // The first call is the miss and the second the hit.
    EXPECT_EQ(stats.hits, 1u);
    EXPECT_EQ(stats.misses, 1u);
    EXPECT_EQ(stats.entries, 1u);
}

TEST(LayoutCacheTest, AnyChangeOfTextOrStyleIsADifferentEntry) {
    TextEngine engine;
    const TextStyle base;
    const auto original = engine.layout("Score : 7", base);
    // Each change touches one field, so a field left out of the cache key would show up as a hit
    // on the original.
    struct Change {
        const char* name;
        std::function<void(TextStyle&)> apply;
    };
    // The values have to differ from the defaults, or the lookup would rightly find the original.
    const Change changes[] = {
        {"font size", [](TextStyle& s) { s.fontSize = 30; }},
        {"max width", [](TextStyle& s) { s.maxWidth = 50; }},
        {"alignment", [](TextStyle& s) { s.alignment = TextAlign::Center; }},
        {"line spacing", [](TextStyle& s) { s.lineSpacing = 1.5f; }},
        {"bold", [](TextStyle& s) { s.bold = true; }},
        {"language", [](TextStyle& s) { s.language = "en"; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Starts from the base again, so that changes do not add up and hide one another.
        TextStyle changed = base;
        c.apply(changed);
        EXPECT_NE(engine.layout("Score : 7", changed).get(), original.get());
    }
    EXPECT_NE(engine.layout("Score : 8", base).get(), original.get());
    // Eight different layouts have been asked for by now, so this also needs a default capacity of
    // at least eight.
    EXPECT_EQ(engine.layout("Score : 7", base).get(), original.get());
    // A size change shows in the result, not only in the identity.
    TextStyle bigger = base;
    bigger.fontSize = base.fontSize * 2;
    // Asks for 1.8 times and not 2, as widths need not scale exactly with the size.
    EXPECT_GT(engine.layout("Score : 7", bigger)->size.x, original->size.x * 1.8f);
}

TEST(LayoutCacheTest, EvictsTheLeastRecentlyUsedBeyondCapacity) {
    TextEngineOptions options;
    options.layoutCacheCapacity = 2;
    TextEngine engine(options);
    const TextStyle style;
    const auto a = engine.layout("a", style);
    const auto b = engine.layout("b", style);
    // Without this lookup a would be the oldest entry, and c would push it out instead of b.
    EXPECT_EQ(engine.layout("a", style).get(), a.get());  // a is now the most recent
    const auto c = engine.layout("c", style);
    EXPECT_EQ(engine.cacheStats().entries, 2u);
    EXPECT_EQ(engine.layout("a", style).get(), a.get());
    EXPECT_EQ(engine.layout("c", style).get(), c.get());
    // Comes last because this miss stores b again and pushes out another entry, which would spoil
    // the two checks above.
    EXPECT_NE(engine.layout("b", style).get(), b.get()) << "b should have been evicted";
    // A layout held by its user outlives its eviction unchanged.
    ASSERT_EQ(b->glyphs.size(), 1u);
    EXPECT_EQ(b->glyphs[0].cluster, 0u);
}

TEST(LayoutCacheTest, ZeroCapacityAndClearingStillLayOut) {
    TextEngineOptions options;
    options.layoutCacheCapacity = 0;
    TextEngine uncached(options);
    const auto one = uncached.layout("abc", TextStyle{});
    const auto two = uncached.layout("abc", TextStyle{});
    // Both layouts are still held, so different addresses prove that nothing was cached.
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(one->glyphs.size(), two->glyphs.size());

    TextEngine engine;
    const auto before = engine.layout("abc", TextStyle{});
    engine.clearCache();
    EXPECT_EQ(engine.cacheStats().entries, 0u);
    EXPECT_NE(engine.layout("abc", TextStyle{}).get(), before.get());
}

TEST(MeasureTest, MeasureIsTheLayoutSize) {
    TextEngine engine;
    for (const std::string& text : {kShareSentence, std::string("Score : 7"), kStoreLink}) {
        SCOPED_TRACE(text);
        TextStyle style;
        const auto size = engine.measure(text, style);
        EXPECT_EQ(size, engine.layout(text, style)->size);
        EXPECT_GT(size.x, 0.0f);
        // A line is as tall as its ascent and descent together, which is more than the font size.
        EXPECT_GT(size.y, style.fontSize);
    }
    // Wider text measures wider; two lines measure taller than one.
    EXPECT_GT(engine.measure("Score : 77", {}).x, engine.measure("Score : 7", {}).x);
    EXPECT_GT(engine.measure("a\nb", {}).y, engine.measure("a", {}).y * 1.5f);
}

TEST(LabelLinesTest, SplitsTextIntoTheLinesOfARect) {
    TextEngine engine;
    const std::string text = kShareSentence + " " + kStoreLink;
    const TextStyle style;
    // Used as the unit for rect heights below, which works as long as Persian lines are about as
    // tall as this Latin one.
    const float lineHeight = engine.measure("a", style).y;
    struct Case {
        engine::Vec2 rect;
        bool overflows;
    };
    // The last rect is lower than a single line, yet one line still has to count as visible.
    const Case cases[] = {
        {{200, 10000}, false},
        {{200, lineHeight * 2.5f}, true},
        {{120, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "x" + std::to_string(c.rect.y));
        const auto fit = engine.linesForRect(text, style, c.rect);
        ASSERT_GT(fit.lines.size(), 1u);
        std::string joined;
        for (const auto& line : fit.lines) {
            EXPECT_LE(line.width, c.rect.x + 0.01f);
            EXPECT_FALSE(line.text.empty());
            joined += line.text;
        }
        // Spaces are dropped where lines break, so both sides are compared without them.
        EXPECT_EQ(text_test::withoutSpaces(joined), text_test::withoutSpaces(text));
        EXPECT_EQ(fit.overflows, c.overflows);
        if (c.overflows) {
            EXPECT_LT(fit.visibleLines, fit.lines.size());
            EXPECT_GE(fit.visibleLines, 1u);
        } else {
            EXPECT_EQ(fit.visibleLines, fit.lines.size());
        }
        EXPECT_LE(fit.size.x, c.rect.x + 0.01f);
    }
    const auto twoAndHalf = engine.linesForRect(text, style, {200, lineHeight * 2.5f});
    // Two lines fit in two and a half line heights; the cut third one does not count.
    EXPECT_EQ(twoAndHalf.visibleLines, 2u);
    // A rect without width throws, while one that is too low is just reported as overflowing.
    EXPECT_THROW(engine.linesForRect(text, style, {0, 100}), std::invalid_argument);
}

}  // namespace
