/*
 * Tests the Localization service on its own, mostly without an engine: choosing a language,
 * looking up texts, falling back to the key and telling listeners. Most tests build it from the
 * same two tables, Persian first and English second, where "only_fa" is missing from English.
 * Failed calls are checked for both their message and the state they leave behind. The last test
 * installs the service in an engine and reaches it through the static functions.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/i18n/localization.h"
#include "test_support.h"

namespace {

using engine::Localization;
using engine::LocalizationError;
using i18n_test::LogCapture;
using i18n_test::twoLanguages;

TEST(LocalizationTest, ListsLanguagesAndStartsWithTheFirst) {
    Localization loc(twoLanguages());
    ASSERT_EQ(loc.languages().size(), 2u);
    EXPECT_EQ(loc.languages()[0].code, "fa");
    EXPECT_TRUE(loc.languages()[0].rightToLeft);
    EXPECT_EQ(loc.languages()[1].code, "en");
    EXPECT_EQ(loc.currentIndex(), 0);
    EXPECT_EQ(loc.currentLanguage().code, "fa");
    EXPECT_EQ(loc.text("play"), "بازی");
    EXPECT_EQ(loc.indexOf("en"), 1);
    // An unknown code gives -1 here, while loadLanguage throws for one.
    EXPECT_EQ(loc.indexOf("de"), -1);
}

TEST(LocalizationTest, LoadsByIndexAndByCode) {
    Localization loc(twoLanguages());
    loc.loadLanguage(1);
    EXPECT_EQ(loc.currentLanguage().code, "en");
    EXPECT_EQ(loc.text("play"), "Play");
    loc.loadLanguage("fa");
    EXPECT_EQ(loc.currentIndex(), 0);
    EXPECT_EQ(loc.text("back"), "بازگشت");
    loc.loadLanguage(0);  // 0 is an index, not a null code
    EXPECT_EQ(loc.currentIndex(), 0);
}

TEST(LocalizationTest, UnknownLanguageIsAClearErrorAndChangesNothing) {
    Localization loc(twoLanguages());
    // Moves off the default first; otherwise a failed load that fell back to index 0 would look
    // like no change.
    loc.loadLanguage(1);
    int calls = 0;
    loc.onLanguageChanged([&](const engine::Language&) { ++calls; });
    struct Case {
        int index;
        const char* fragment;
    };
    // Index 2 is the first one past the end of two languages, and -1 lies just below the start, so
    // both edges of the range are tried.
    for (Case c : {Case{2, "unknown language index 2 (2 languages: fa, en)"},
                   Case{-1, "unknown language index -1"}, Case{1000, "index 1000"}}) {
        try {
            loc.loadLanguage(c.index);
            ADD_FAILURE() << "index " << c.index << " accepted";
        } catch (const LocalizationError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    try {
        loc.loadLanguage("de");
        ADD_FAILURE() << "code 'de' accepted";
    } catch (const LocalizationError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown language 'de' (languages: fa, en)"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(loc.currentIndex(), 1);
    EXPECT_EQ(loc.text("play"), "Play");
    EXPECT_EQ(calls, 0);
    // Reading a table by index has the same upper bound as loading one.
    EXPECT_THROW(loc.table(2), LocalizationError);
}

TEST(LocalizationTest, MissingKeyShowsTheKeyAndWarnsOncePerKeyAndLanguage) {
    LogCapture log;
    Localization loc(twoLanguages());
    // Found in Persian, so this lookup adds no warning to the counts below.
    EXPECT_EQ(loc.text("only_fa"), "فقط");
    loc.loadLanguage("en");
    // 200 lookups in all, but just two different keys, so two warnings are expected.
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(loc.text("only_fa"), "only_fa");
        EXPECT_EQ(loc.text("nowhere"), "nowhere");
    }
    EXPECT_FALSE(loc.hasText("only_fa"));
    EXPECT_EQ(log.count("missing text for key 'only_fa' in language 'en'"), 1);
    EXPECT_EQ(log.count("missing text for key 'nowhere' in language 'en'"), 1);
    EXPECT_EQ(log.warnings.size(), 2u);
    // Another language lacking the same key is another fault: one more warning, once.
    loc.loadLanguage("fa");
    loc.text("nowhere");
    loc.text("nowhere");
    EXPECT_EQ(log.count("'nowhere' in language 'fa'"), 1);
    EXPECT_EQ(log.warnings.size(), 3u);
}

TEST(LocalizationTest, ListenersHearChangesOnlyAndCanBeRemoved) {
    LogCapture log;
    Localization loc(twoLanguages());
    std::vector<std::string> heard;
    // Only this listener's id is kept, because it is the one removed later.
    int a =
        loc.onLanguageChanged([&](const engine::Language& l) { heard.push_back("a:" + l.code); });
    // Registered between the other two, so hearing "c:en" proves that the calls go on after the
    // exception.
    loc.onLanguageChanged([&](const engine::Language&) { throw std::runtime_error("boom"); });
    loc.onLanguageChanged([&](const engine::Language& l) { heard.push_back("c:" + l.code); });
    loc.loadLanguage(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:en", "c:en"}));  // a throwing one stops no other
    EXPECT_EQ(log.warnings.size(), 0u);
    loc.loadLanguage(1);  // same language: no change to hear
    EXPECT_EQ(heard.size(), 2u);
    loc.removeListener(a);
    // With the first listener gone and the second throwing again, this change adds only "c:fa".
    loc.loadLanguage(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:en", "c:en", "c:fa"}));
}

TEST(LocalizationTest, ListenerMayRemoveItselfWhileCalled) {
    Localization loc(twoLanguages());
    int calls = 0;
    // Declared before the lambda, which captures it by reference and reads it when called; by then
    // the assignment below has stored the real id.
    int id = 0;
    id = loc.onLanguageChanged([&](const engine::Language&) {
        ++calls;
        loc.removeListener(id);
    });
    // This load calls the listener, which removes itself during the call. The next load is a real
    // change too, but finds nobody to tell, so the count stays at 1.
    loc.loadLanguage(1);
    loc.loadLanguage(0);
    EXPECT_EQ(calls, 1);
}

TEST(LocalizationTest, RejectsEmptyOrRepeatedLanguageList) {
    EXPECT_THROW(Localization(std::vector<engine::LanguageTable>{}), LocalizationError);
    auto twice = twoLanguages();
    // The list is now fa, en, fa; the repeat is caught even though the two entries are not
    // neighbours.
    twice.push_back(i18n_test::language("fa", true, {{"play", "x"}}));
    try {
        Localization loc(std::move(twice));
        ADD_FAILURE() << "repeated code accepted";
    } catch (const LocalizationError& e) {
        EXPECT_NE(std::string(e.what()).find("'fa' is listed twice"), std::string::npos);
    }
}

TEST(LocalizationTest, ReachedThroughTheRunningEngine) {
    {
        engine::Engine e;
        EXPECT_EQ(Localization::find(e), nullptr);
        // Before the service is installed, find reports its absence with a null pointer while
        // current throws.
        EXPECT_THROW(Localization::current(), LocalizationError);
        auto& loc = e.installSystem<Localization>(twoLanguages());
        EXPECT_EQ(&Localization::current(), &loc);
        EXPECT_EQ(Localization::find(e), &loc);
    }
    EXPECT_THROW(Localization::current(), LocalizationError);  // no engine running
}

}  // namespace
