// Shelf packing of glyph bitmaps into atlas pages, and the engine's rasterised glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/text/glyph_atlas.h"
#include "engine/text/text_engine.h"
#include "text_test_support.h"

namespace {

using engine::AtlasPage;
using engine::AtlasRect;
using engine::GlyphAtlas;

// Inserts bitmaps into an atlas, directly or through the engine, and reads the page pixels back at
// the returned rects to prove that nothing overlaps or gets overwritten. This check widens each
// rect by the padding, so neighbours need at least that gap: with padding 1, a rect at x 0 of
// width 10 collides with one at x 10 but not with one at x 11. Rects on different pages cannot
// collide. Page versions show which calls wrote pixels.
bool overlap(const AtlasRect& a, const AtlasRect& b, int padding) {
    if (a.page != b.page) return false;
    return a.x < b.x + b.w + padding && b.x < a.x + a.w + padding && a.y < b.y + b.h + padding &&
           b.y < a.y + a.h + padding;
}

// Keeps the byte a bitmap was filled with, so its pixels can be checked after later inserts.
struct Placed {
    AtlasRect rect;
    uint8_t fill;
};

// Call it after the last insert, so that damage done by later bitmaps to earlier ones shows. It
// compares every pair, about 45,000 for 300 rects.
void expectDisjointAndIntact(const GlyphAtlas& atlas, const std::vector<Placed>& placed,
                             int padding) {
    for (size_t i = 0; i < placed.size(); ++i) {
        const AtlasRect& r = placed[i].rect;
        // The bounds are asserted, not just expected, because the pixel loop below indexes the
        // page with them.
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.w, atlas.pageSize());
        ASSERT_LE(r.y + r.h, atlas.pageSize());
        ASSERT_LT(static_cast<size_t>(r.page), atlas.pages().size());
        for (size_t j = i + 1; j < placed.size(); ++j) {
            ASSERT_FALSE(overlap(r, placed[j].rect, padding)) << "rects " << i << " and " << j;
        }
        const auto& page = atlas.pages()[r.page];
        for (int y = 0; y < r.h; ++y) {
            for (int x = 0; x < r.w; ++x) {
                ASSERT_EQ(page.pixels[(r.y + y) * page.width + r.x + x], placed[i].fill)
                    << "rect " << i << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(GlyphAtlasTest, PackedRectsNeverOverlapAndKeepTheirPixels) {
    // The fixed seed repeats the same sizes on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 40);
    for (int padding : {0, 1, 2}) {
        SCOPED_TRACE("padding " + std::to_string(padding));
        GlyphAtlas atlas(256, padding);
        std::vector<Placed> placed;
        // Sides average 20.5, so 300 rects cover about 126,000 pixels against 65,536 in one page.
        for (int i = 0; i < 300; ++i) {
            const int w = side(rng);
            const int h = side(rng);
            // Runs from 1 to 255 and then starts again at 1; 0 is left out because it marks pixels
            // nobody wrote.
            const uint8_t fill = static_cast<uint8_t>(1 + i % 255);
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, fill);
            placed.push_back({atlas.insert(w, h, pixels, w), fill});
        }
        // 300 rects of up to 40x40 need more than one 256x256 page.
        EXPECT_GT(atlas.pages().size(), 1u);
        expectDisjointAndIntact(atlas, placed, padding);
    }
}

TEST(GlyphAtlasTest, RespectsPitchAndStartsPagesOnlyWhenFull) {
    GlyphAtlas atlas(64, 1);
    // A 3x2 bitmap inside rows of 5 bytes: only the first 3 bytes of each row are copied.
    const std::vector<uint8_t> source = {1, 2, 3, 9, 9, 4, 5, 6, 9, 9};
    const AtlasRect r = atlas.insert(3, 2, source, 5);
    ASSERT_EQ(atlas.pages().size(), 1u);
    const auto& page = atlas.pages()[0];
    EXPECT_EQ(page.pixels[r.y * 64 + r.x], 1);
    EXPECT_EQ(page.pixels[r.y * 64 + r.x + 2], 3);
    // The second row starts at source index 5, one pitch further on, where the value is 4.
    EXPECT_EQ(page.pixels[(r.y + 1) * 64 + r.x], 4);
    EXPECT_EQ(page.pixels[(r.y + 1) * 64 + r.x + 3], 0) << "pitch padding must not be copied";

    // 62x62 is the largest that fits a 64 page with padding 1: it needs a page of its own.
    const std::vector<uint8_t> big(62 * 62, 7);
    const uint64_t firstVersion = atlas.pages()[0].version;
    // 62 plus a padding of 1 on both sides is exactly 64, and the first page already holds the 3x2
    // bitmap.
    const AtlasRect full = atlas.insert(62, 62, big, 62);
    EXPECT_EQ(full.page, 1);
    EXPECT_EQ(atlas.pages()[0].version, firstVersion) << "an untouched page keeps its version";
    // A small one still goes to the first page's free space.
    const AtlasRect small = atlas.insert(4, 4, std::vector<uint8_t>(16, 5), 4);
    EXPECT_EQ(small.page, 0);
    EXPECT_GT(atlas.pages()[0].version, firstVersion);
}

TEST(GlyphAtlasTest, RejectsBitmapsThatCanNeverFit) {
    GlyphAtlas atlas(64, 1);
    // Holds all 63 * 63 bytes, so the throw below comes from the size (63 + 2 is over 64) and not
    // from a short buffer.
    const std::vector<uint8_t> pixels(63 * 63, 1);
    EXPECT_THROW(atlas.insert(63, 63, pixels, 63), std::invalid_argument);
    // A 10x10 bitmap with pitch 10 needs 100 bytes, but 20 are given.
    EXPECT_THROW(atlas.insert(10, 10, std::vector<uint8_t>(20, 1), 10), std::invalid_argument);
    EXPECT_THROW(GlyphAtlas(0, 1), std::invalid_argument);
    const AtlasRect none = atlas.insert(0, 5, {}, 0);
    EXPECT_TRUE(none.empty());
    // This also shows that the rejected inserts above left no page behind.
    EXPECT_TRUE(atlas.pages().empty()) << "an empty bitmap needs no page";
}

TEST(EngineGlyphsTest, VisibleGlyphsHaveInkAndSpacesHaveNone) {
    engine::TextEngine engine;
    const std::string text = text_test::kShareSentence + " " + text_test::kStoreLink;
    const auto layout = engine.layout(text, engine::TextStyle{});
    std::vector<AtlasRect> rects;
    for (const auto& g : layout->glyphs) {
        SCOPED_TRACE("glyph at byte " + std::to_string(g.cluster));
        const auto& entry = engine.glyph(*layout, g);
        // The cluster is a byte offset into the text. Comparing one byte is enough, since no
        // multi-byte UTF-8 sequence contains a space byte.
        if (text[g.cluster] == ' ') {
            EXPECT_TRUE(entry.rect.empty());
            continue;
        }
        ASSERT_FALSE(entry.rect.empty());
        // The page is looked up after glyph(), because rasterising can change the pages.
        const auto& page = engine.atlasPages().at(entry.rect.page);
        int ink = 0;
        for (int y = 0; y < entry.rect.h; ++y) {
            for (int x = 0; x < entry.rect.w; ++x) {
                ink += page.pixels[(entry.rect.y + y) * page.width + entry.rect.x + x] > 0;
            }
        }
        EXPECT_GT(ink, 0);
        // A glyph's bitmap is about the size of the text, not of the whole page.
        EXPECT_LE(entry.rect.h, 2 * static_cast<int>(layout->fontSize));
        rects.push_back(entry.rect);
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            if (rects[i].x == rects[j].x && rects[i].y == rects[j].y &&
                rects[i].page == rects[j].page) {
                continue;  // the same glyph met twice
            }
            // Padding 0 tests for shared pixels alone, so the result does not depend on the
            // engine's atlas padding.
            EXPECT_FALSE(overlap(rects[i], rects[j], 0)) << i << " and " << j;
        }
    }
}

TEST(EngineGlyphsTest, GlyphsAreRasterisedOncePerSize) {
    engine::TextEngine engine;
    const auto layout = engine.layout("Score", engine::TextStyle{});
    const auto& g = layout->glyphs.at(0);
    // This reference is read again after more glyph() calls, so entries have to stay in place as
    // others are added.
    const auto& first = engine.glyph(*layout, g);
    const uint64_t version = engine.atlasPages().at(first.rect.page).version;
    const auto& again = engine.glyph(*layout, g);
    EXPECT_EQ(&first, &again);
    // An unchanged version means the second call wrote no pixels.
    EXPECT_EQ(engine.atlasPages().at(first.rect.page).version, version);

    const auto& larger = engine.glyph(g.faceIndex, g.glyphId, layout->fontSize * 2);
    // Twice the font size should give about twice the height; asking for more than one and a half
    // times leaves room for rounding to whole pixels.
    EXPECT_GT(larger.rect.h, first.rect.h * 3 / 2);
    EXPECT_GT(engine.atlasPages().at(larger.rect.page).version, version);
    EXPECT_GT(first.bearingY, 0) << "a capital letter stands above the baseline";

    EXPECT_THROW(engine.glyph(99, g.glyphId, 24), std::out_of_range);
    EXPECT_THROW(engine.glyph(g.faceIndex, g.glyphId, 0), std::invalid_argument);
}

}  // namespace

namespace {

TEST(GlyphAtlasTest, PagesHoldOnlyTheRowsTheirGlyphsReach) {
    GlyphAtlas atlas(1024, 1);
    struct Step {
        int w, h;       // the bitmap inserted (a new shelf each time: each is taller)
        int rowsAfter;  // rows the page holds then, a power of two
    };
    const Step steps[] = {
        {10, 10, 64}, {10, 40, 64}, {10, 60, 128}, {10, 200, 512}, {10, 400, 1024}};
    std::vector<std::pair<AtlasRect, uint8_t>> placed;
    uint8_t fill = 1;
    for (const Step& s : steps) {
        const std::vector<uint8_t> pixels(static_cast<size_t>(s.w) * s.h, fill);
        placed.push_back({atlas.insert(s.w, s.h, pixels, s.w), fill++});
        ASSERT_EQ(atlas.pages().size(), 1u);
        const AtlasPage& page = atlas.pages()[0];
        EXPECT_EQ(page.height, 1024) << "coordinates stay fractions of the whole page";
        EXPECT_EQ(page.rows(), s.rowsAfter) << s.h;
        EXPECT_EQ(page.pixels.size(), static_cast<size_t>(page.width) * page.rows());
    }
    // What was placed before a page grew is still there.
    const AtlasPage& page = atlas.pages()[0];
    for (const auto& [r, value] : placed) {
        EXPECT_EQ(page.pixels[static_cast<size_t>(r.y) * page.width + r.x], value);
        EXPECT_EQ(page.pixels[static_cast<size_t>(r.y + r.h - 1) * page.width + r.x + r.w - 1],
                  value);
    }
}

TEST(EngineGlyphsTest, TheAtlasKeepsToWhatTheFramesSinceItsRefillDrew) {
    // Small pages, so that a title growing through many sizes (a splash animation) fills them.
    engine::TextEngineOptions options;
    options.atlasPageSize = 256;
    engine::TextEngine engine(options);
    const auto layout = engine.layout("Score", engine::TextStyle{});
    const auto& g = layout->glyphs.at(0);
    auto drawAt = [&](float size) { return engine.glyph(g.faceIndex, g.glyphId, size); };
    std::uint64_t generation = engine.glyphGeneration();
    // One frame: beginFrame, then its glyphs; whether beginFrame dropped the glyphs.
    auto frame = [&](const std::vector<float>& sizes) {
        engine.beginFrame();
        const bool dropped = engine.glyphGeneration() != generation;
        generation = engine.glyphGeneration();
        if (dropped) {
            EXPECT_TRUE(engine.atlasPages().empty());
        }
        for (float size : sizes) drawAt(size);
        return dropped;
    };
    EXPECT_FALSE(frame({20}));
    ASSERT_EQ(engine.atlasPages().size(), 1u);
    // The animation: a new size each frame until the glyphs take a second page.
    std::vector<float> animation;
    for (float size = 21; engine.atlasPages().size() < 2; ++size) {
        ASSERT_LT(size, 200) << "the page never filled";
        animation.push_back(size);
        EXPECT_FALSE(frame({size}));
    }
    // Past the one page the frames needed: the next frame starts empty and its glyph comes
    // back alone, ink and all; the refill took one page, so nothing more is dropped.
    EXPECT_TRUE(frame({animation.back()}));
    EXPECT_EQ(engine.atlasPages().size(), 1u);
    const auto& again = drawAt(animation.back());
    ASSERT_FALSE(again.rect.empty());
    EXPECT_FALSE(frame({animation.back()}));
    EXPECT_FALSE(frame({animation.back()}));
    // Frames that truly need more than one page are refilled once, then kept as they are.
    std::vector<float> many;
    for (float size = 30; size <= 80; ++size) many.push_back(size);
    EXPECT_FALSE(frame(many));
    EXPECT_GT(engine.atlasPages().size(), 1u);
    EXPECT_TRUE(frame(many));
    const std::size_t refilled = engine.atlasPages().size();
    EXPECT_GT(refilled, 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(frame(many)) << i;
        EXPECT_EQ(engine.atlasPages().size(), refilled) << i;
    }
}

}  // namespace
