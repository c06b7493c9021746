/*
 * Checks the reader of "key = text" tables, both from text in memory and from files. A parsed
 * table keeps its keys in file order, the line of each key and the name of its source, which is
 * also the name that errors carry. Malformed texts share one parameterised test, where each case
 * gives the expected line and a piece of the message. Tables may also be filled by hand with set,
 * which follows a looser rule on repeated keys than parsing does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/i18n/string_table.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::StringTable;
using engine::StringTableError;

TEST(StringTableTest, ParsesEntriesCommentsAndSpacing) {
    const char* text =
        "# a comment\n"
        "\n"
        "play = بازی\n"
        "   back=Back   \n"
        "  # indented comment\n"
        "formula = a = b\n"
        "hash = #1 choice\n"
        "dots.and-dashes_9 = ok\n";
    StringTable t = StringTable::parse(text, "t.strings");
    EXPECT_EQ(t.size(), 5u);
    ASSERT_NE(t.find("play"), nullptr);
    EXPECT_EQ(*t.find("play"), "بازی");
    EXPECT_EQ(*t.find("back"), "Back");
    EXPECT_EQ(*t.find("formula"), "a = b");   // only the first '=' separates
    EXPECT_EQ(*t.find("hash"), "#1 choice");  // '#' starts a comment only at the line start
    EXPECT_EQ(*t.find("dots.and-dashes_9"), "ok");
    EXPECT_EQ(t.find("missing"), nullptr);
    EXPECT_FALSE(t.contains("Play"));  // keys are case-sensitive
    EXPECT_EQ(t.lineOf("play"), 3);
    EXPECT_EQ(t.lineOf("back"), 4);
    // Lines count from 1, so 0 is free to mean that the key is not in the table.
    EXPECT_EQ(t.lineOf("missing"), 0);
    EXPECT_EQ(t.keys(),
              (std::vector<std::string>{"play", "back", "formula", "hash", "dots.and-dashes_9"}));
    EXPECT_EQ(t.source(), "t.strings");
}

// If the byte order mark were kept it would become part of the first key and find("first") would
// give null; a kept carriage return would end up in the text of "one".
TEST(StringTableTest, EscapesByteOrderMarkAndCrLf) {
    StringTable t = StringTable::parse(
        "\xEF\xBB\xBF"
        "first = one\r\n"
        "lines = a\\nb\\tc\\\\d\r\n"
        "last = no newline at end",
        "t.strings");
    EXPECT_EQ(*t.find("first"), "one");
    // In the file each escape is two characters; parsing turns them into a newline, a tab and a
    // single backslash.
    EXPECT_EQ(*t.find("lines"), "a\nb\tc\\d");
    EXPECT_EQ(*t.find("last"), "no newline at end");
    EXPECT_EQ(t.lineOf("last"), 3);
}

// A table without entries is accepted, unlike a language list without languages, which is an
// error.
TEST(StringTableTest, EmptyTextIsEmptyTable) {
    EXPECT_EQ(StringTable::parse("", "e.strings").size(), 0u);
    EXPECT_EQ(StringTable::parse("# only a comment\n\n", "e.strings").size(), 0u);
}

struct BadTable {
    const char* what;
    const char* text;
    // The line where the problem is met: for a duplicate that is the repeated key, while the
    // message may name the first one.
    int line;
    const char* fragment;
};

class StringTableErrorTest : public ::testing::TestWithParam<BadTable> {};

TEST_P(StringTableErrorTest, NamesFileAndLine) {
    const BadTable& c = GetParam();
    try {
        StringTable::parse(c.text, "assets/strings/xx.strings");
        FAIL() << c.what << ": no error";
    } catch (const StringTableError& e) {
        std::string message = e.what();
        EXPECT_EQ(e.file(), "assets/strings/xx.strings") << c.what;
        EXPECT_EQ(e.line(), c.line) << c.what << ": " << message;
        std::string prefix = "assets/strings/xx.strings:" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the prefix, such as "assets/strings/xx.strings:2: " for the case
        // without an equals sign.
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << c.what << ": " << message;
        EXPECT_NE(message.find(c.fragment), std::string::npos) << c.what << ": " << message;
    }
}

// A carriage return with its newline counts as one line end, and bytes are checked inside comments
// too, although comments make no entries.
INSTANTIATE_TEST_SUITE_P(
    BadInputs, StringTableErrorTest,
    ::testing::Values(BadTable{"no equals sign", "ok = 1\njust words\n", 2, "no '='"},
                      BadTable{"empty key", "ok = 1\n\n = text\n", 3, "empty key"},
                      BadTable{"key with a space", "two words = x\n", 1, "bad key 'two words'"},
                      BadTable{"key with a Persian letter", "کلید = x\n", 1, "bad key"},
                      BadTable{"empty text", "# c\nplay =   \n", 2, "empty text for key 'play'"},
                      BadTable{"duplicate key", "play = a\nback = b\nplay = c\n", 3,
                               "duplicate key 'play' (first at line 1)"},
                      BadTable{"duplicate after CRLF lines", "a = 1\r\nb = 2\r\na = 3\r\n", 3,
                               "duplicate key 'a'"},
                      BadTable{"unknown escape", "a = x\\qy\n", 1, "unknown escape '\\q'"},
                      BadTable{"lone backslash", "a = x\\\n", 1, "lone '\\'"},
                      BadTable{"invalid UTF-8 byte", "a = ok\nb = \xFF\n", 2, "not valid UTF-8"},
                      BadTable{"truncated UTF-8", "a = \xD8\n", 1, "not valid UTF-8"},
                      BadTable{"overlong UTF-8", "a = \xC0\xAF\n", 1, "not valid UTF-8"},
                      BadTable{"UTF-8 surrogate", "a = \xED\xA0\x80\n", 1, "not valid UTF-8"},
                      BadTable{"invalid UTF-8 in a comment", "# \xFE\n", 1, "not valid UTF-8"}),
    [](const ::testing::TestParamInfo<BadTable>& info) {
        // Test names may hold only letters, digits and underscores, so "no equals sign" becomes
        // "no_equals_sign". Names must also be unique: two cases whose wording differs only in
        // punctuation would clash.
        std::string name;
        for (char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(StringTableTest, LoadReadsFileAndReportsMissingFile) {
    auto dir = pondrel_test::makeTempFolder("pondrel-i18n");
    auto path = dir / "en.strings";
    {
        // The inner block closes the stream, so the text is on disk before load opens the file.
        std::ofstream out(path, std::ios::binary);
        out << "play = Play\nplay = Again\n";
    }
    try {
        StringTable::load(path);
        FAIL() << "duplicate key accepted";
    } catch (const StringTableError& e) {
        EXPECT_EQ(e.file(), path.string());
        EXPECT_EQ(e.line(), 2);
    }
    {
        // Opening the file again empties it first, so the duplicate from above is gone.
        std::ofstream out(path, std::ios::binary);
        out << "play = Play\n";
    }
    EXPECT_EQ(*StringTable::load(path).find("play"), "Play");
    EXPECT_EQ(StringTable::load(path).source(), path.string());

    try {
        StringTable::load(dir / "nope.strings");
        FAIL() << "missing file accepted";
    } catch (const StringTableError& e) {
        // Same rule as for a missing table in a language folder: the file is named, with 0 for the
        // line.
        EXPECT_EQ(e.line(), 0);
        EXPECT_NE(std::string(e.what()).find("nope.strings: file is missing"), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(dir);
}

// Setting a key again replaces its text but keeps its place: "a" is still ahead of "b" after it
// becomes "3". In parsed text the same repeat is an error.
TEST(StringTableTest, SetAddsOrReplaces) {
    StringTable t;
    t.set("a", "1");
    t.set("b", "2");
    t.set("a", "3");
    EXPECT_EQ(*t.find("a"), "3");
    EXPECT_EQ(t.keys(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
