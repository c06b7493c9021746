/*
 * Checks how a language list is parsed and how a folder of string tables is loaded by it. The list
 * tests hand text straight to parseLanguageList; the folder tests write real files and call
 * loadLanguageFolder, which reads languages.txt and then the .strings file named after each code.
 * Bad input must end in a StringTableError that names the file and line at fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/i18n/language.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Language;
using engine::StringTableError;

// The name is the rest of the line, so "English (UK)" keeps its inner space while the blanks
// around it go. The last field of Language is true for rtl.
TEST(LanguageListTest, ParsesCodesDirectionsAndNames) {
    auto list = engine::parseLanguageList(
        "# code direction name\n"
        "fa rtl فارسی\n"
        "\n"
        "en   ltr   English (UK)  \n",
        "languages.txt");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (Language{"fa", "فارسی", true}));
    EXPECT_EQ(list[1], (Language{"en", "English (UK)", false}));
}

struct BadList {
    const char* what;
    const char* text;
    // Counted from 1 with comment lines included, so "# c\nfa\n" fails at 2; 0 when the list as a
    // whole is at fault.
    int line;
    const char* fragment;
};

TEST(LanguageListTest, ErrorsNameFileAndLine) {
    const BadList cases[] = {
        {"no name", "fa rtl\n", 1, "expected 'code direction name'"},
        {"only a code", "# c\nfa\n", 2, "expected 'code direction name'"},
        {"unknown direction", "fa right فارسی\n", 1, "direction must be 'rtl' or 'ltr'"},
        {"bad code", "f/a rtl فارسی\n", 1, "bad language code 'f/a'"},
        {"duplicate code", "fa rtl فارسی\nen ltr English\nfa rtl دوباره\n", 3,
         "duplicate language 'fa' (first at line 1)"},
        {"empty list", "# nothing\n", 0, "lists no language"},
        {"invalid UTF-8", "fa rtl \xC3\n", 1, "not valid UTF-8"},
    };
    for (const BadList& c : cases) {
        try {
            engine::parseLanguageList(c.text, "strings/languages.txt");
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const StringTableError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            EXPECT_EQ(e.file(), "strings/languages.txt") << c.what;
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

class LanguageFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-i18n-folder"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps line ends as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before the loader opens it.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

// The tables are written in the opposite order to the list, so the result shows that the list
// decides.
TEST_F(LanguageFolderTest, LoadsTablesInListOrder) {
    write("languages.txt", "en ltr English\nfa rtl فارسی\n");
    write("fa.strings", "play = بازی\n");
    write("en.strings", "play = Play\nback = Back\n");
    auto tables = engine::loadLanguageFolder(dir_);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].language.code, "en");
    EXPECT_EQ(tables[0].table.size(), 2u);
    EXPECT_EQ(*tables[1].table.find("play"), "بازی");
    EXPECT_EQ(tables[1].table.source(), (dir_ / "fa.strings").string());
}

// The three stages build on one folder: each adds what the stage before lacked, so the loader gets
// further and fails at the next problem.
TEST_F(LanguageFolderTest, MissingListOrTableOrBadTableNamesTheFile) {
    try {
        engine::loadLanguageFolder(dir_);
        ADD_FAILURE() << "no language list accepted";
    } catch (const StringTableError& e) {
        EXPECT_EQ(e.file(), (dir_ / "languages.txt").string());
    }
    write("languages.txt", "fa rtl فارسی\nen ltr English\n");
    write("fa.strings", "play = بازی\n");
    try {
        engine::loadLanguageFolder(dir_);
        ADD_FAILURE() << "missing table accepted";
    } catch (const StringTableError& e) {
        EXPECT_EQ(e.file(), (dir_ / "en.strings").string());
        // The whole file is missing, so there is no line to name.
        EXPECT_EQ(e.line(), 0);
    }
    write("en.strings", "play = Play\n= nothing\n");
    try {
        engine::loadLanguageFolder(dir_);
        ADD_FAILURE() << "malformed table accepted";
    } catch (const StringTableError& e) {
        EXPECT_EQ(e.file(), (dir_ / "en.strings").string());
        EXPECT_EQ(e.line(), 2);
    }
}

}  // namespace
