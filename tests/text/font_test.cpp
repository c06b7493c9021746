// Font discovery by family name and the engine's handling of missing fonts and bad input.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/text/font_locator.h"
#include "engine/text/text_engine.h"

namespace {

using engine::FontNotFound;
using engine::TextEngine;
using engine::TextEngineOptions;
using engine::TextStyle;

// Asks the locator for font files and the engine for its faces and layouts, then checks the result
// or the text of the exception. Expected file names and face lists hold where the Noto Sans and
// Noto Sans Arabic UI fonts are installed. The error tests share one pattern: reaching ADD_FAILURE
// means the call threw nothing, and the caught message has to contain the family, style field or
// byte position at fault.
TEST(FontLocatorTest, FindsInstalledFacesByFamily) {
    struct Case {
        const char* family;
        bool bold;
        const char* file;
    };
    // The lower-case row expects the same file as "Noto Sans", so matching has to ignore case.
    const Case cases[] = {
        {"Noto Sans Arabic UI", false, "NotoSansArabicUI-Regular.ttf"},
        {"Noto Sans Arabic UI", true, "NotoSansArabicUI-Bold.ttf"},
        {"Noto Sans", false, "NotoSans-Regular.ttf"},
        {"noto sans", false, "NotoSans-Regular.ttf"},
        {"Noto Sans", true, "NotoSans-Bold.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const std::filesystem::path path = engine::findFontFile(c.family, c.bold);
        // Compares the file name alone, because the font folder differs between systems.
        EXPECT_EQ(path.filename(), c.file);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

// "sans-serif" is a generic alias that fontconfig maps to a real face, so a lookup that accepts
// any match would fail here.
TEST(FontLocatorTest, MissingFamilyIsAnErrorNamingIt) {
    // fontconfig would hand back its nearest match; that must not pass for the family asked.
    for (const char* family : {"Pondrel No Such Family", "sans-serif"}) {
        SCOPED_TRACE(family);
        try {
            engine::findFontFile(family);
            ADD_FAILURE() << "expected FontNotFound";
        } catch (const FontNotFound& e) {
            EXPECT_NE(std::string(e.what()).find(family), std::string::npos) << e.what();
        }
    }
}

TEST(TextEngineFontsTest, MissingFamilyStopsConstructionWithItsName) {
    TextEngineOptions options;
    // The first family is installed, so the message has to name the second one and not just the
    // head of the list.
    options.families = {"Noto Sans", "Pondrel Missing Face"};
    try {
        TextEngine engine(options);
        ADD_FAILURE() << "expected FontNotFound";
    } catch (const FontNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("Pondrel Missing Face"), std::string::npos);
    }
}

TEST(TextEngineFontsTest, LoadsRegularFacesInFallbackOrder) {
    TextEngine engine;
    // Two faces, because no bold text has been laid out yet; the bold test below ends with four.
    ASSERT_EQ(engine.faces().size(), 2u);
    EXPECT_EQ(engine.faces()[0].family, "Noto Sans Arabic UI");
    EXPECT_EQ(engine.faces()[1].family, "Noto Sans");
    EXPECT_FALSE(engine.faces()[0].bold);
}

TEST(TextEngineFontsTest, BoldStyleUsesBoldFaces) {
    TextEngine engine;
    TextStyle bold;
    bold.bold = true;
    const std::string text = "امتیاز Score";
    const auto layout = engine.layout(text, bold);
    // Two regular and two bold faces, counted after the layout because a new engine starts with
    // the regular pair.
    ASSERT_EQ(engine.faces().size(), 4u);
    // Without these flags the test would pass even if one face had drawn both scripts.
    bool sawArabic = false;
    bool sawLatin = false;
    for (const auto& g : layout->glyphs) {
        const auto& face = engine.faces().at(g.faceIndex);
        EXPECT_TRUE(face.bold) << "glyph at byte " << g.cluster;
        sawArabic |= face.family == "Noto Sans Arabic UI";
        sawLatin |= face.family == "Noto Sans";
    }
    EXPECT_TRUE(sawArabic);
    EXPECT_TRUE(sawLatin);
    // Bold is wider than regular for the same text.
    EXPECT_GT(layout->size.x, engine.layout(text, TextStyle{})->size.x);
}

TEST(TextEngineInputTest, RejectsInvalidTextAndStyles) {
    TextEngine engine;
    struct Case {
        const char* name;
        std::string text;
        TextStyle style;
        const char* message;
    };
    TextStyle zeroSize;
    zeroSize.fontSize = 0;
    TextStyle zeroSpacing;
    zeroSpacing.lineSpacing = 0;
    TextStyle negativeWidth;
    negativeWidth.maxWidth = -5;
    // The byte in each message is where the bad sequence starts: in "ab\xD8" the bytes 0 and 1 are
    // valid letters, and the lead byte at 2 lacks its continuation.
    const Case cases[] = {
        {"truncated sequence", "ab\xD8", {}, "byte 2"},
        {"stray continuation", "a\x80", {}, "byte 1"},
        {"overlong slash", "\xC0\xAF", {}, "byte 0"},
        {"surrogate", "x\xED\xA0\x80", {}, "byte 1"},
        {"zero font size", "a", zeroSize, "fontSize"},
        {"zero line spacing", "a", zeroSpacing, "lineSpacing"},
        {"negative width", "a", negativeWidth, "maxWidth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            engine.layout(c.text, c.style);
            ADD_FAILURE() << "expected invalid_argument";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(TextEngineInputTest, EmptyTextHasNoLinesAndNoSize) {
    TextEngine engine;
    const auto layout = engine.layout("", TextStyle{});
    EXPECT_TRUE(layout->glyphs.empty());
    // Empty text gives no line at all, while "a\n" gives an empty second one, so check before
    // reading lines[0].
    EXPECT_TRUE(layout->lines.empty());
    EXPECT_EQ(layout->size, (engine::Vec2{0, 0}));
}

}  // namespace
