// Checks on the string tables the game ships under assets/strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i18n/language.h"
#include "engine/i18n/localization.h"

namespace {

// Loads the shipped folder afresh for each test. If loading fails, FAIL in SetUp makes GoogleTest
// skip the test body, so tables_ is not dereferenced while still null.
class ShippedTablesTest : public ::testing::Test {
  protected:
    // Read once per test; a load error fails the test with the file and line.
    void SetUp() override {
        try {
            loaded_ = engine::loadLanguageFolder(engine::defaultStringsFolder());
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        tables_ = &loaded_;
    }
    // Returns a reference into loaded_, valid as long as the fixture lives. An unknown code
    // throws, which GoogleTest reports as a failure of the calling test.
    const engine::StringTable& table(const std::string& code) const {
        for (auto& t : loaded_)
            if (t.language.code == code) return t.table;
        throw std::runtime_error("no table " + code);
    }
    std::vector<engine::LanguageTable> loaded_;
    const std::vector<engine::LanguageTable>* tables_ = nullptr;
};

// Whether `s` holds a letter or digit of the Arabic script (Persian text).
bool hasArabicScript(const std::string& s) {
    // Writing the bound as i + 1 < size() avoids the wrap-around that size() - 1 would give for an
    // empty string. The last byte can be left out because the letters sought take two bytes, so a
    // lead byte is never last in valid UTF-8.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        // Plain char may be signed, and a negative value would never equal 0xD8.
        auto c = static_cast<unsigned char>(s[i]);
        // Each of these lead bytes covers 64 code points: 0xD8 starts at U+0600, 0xD9 at U+0640,
        // 0xDA at U+0680 and 0xDB at U+06C0. For example, U+0627 is stored as D8 A7 and matches on
        // its first byte.
        if (c == 0xD8 || c == 0xD9 || c == 0xDA || c == 0xDB) return true;  // U+0600..U+06FF
    }
    return false;
}

TEST_F(ShippedTablesTest, PersianFirstThenEnglish) {
    ASSERT_EQ(tables_->size(), 2u);
    EXPECT_EQ((*tables_)[0].language, (engine::Language{"fa", "فارسی", true}));
    EXPECT_EQ((*tables_)[1].language, (engine::Language{"en", "English", false}));
}

TEST_F(ShippedTablesTest, EveryKeyIsInEveryLanguage) {
    // Goes through every ordered pair of tables, so a key missing on either side is reported, with
    // the file and line where the other side defines it.
    for (const auto& a : *tables_) {
        EXPECT_GT(a.table.size(), 0u) << a.table.source();
        for (const auto& b : *tables_) {
            // Compares addresses, to skip a table paired with itself.
            if (&a == &b) continue;
            for (const std::string& key : a.table.keys()) {
                EXPECT_TRUE(b.table.contains(key))
                    << "key '" << key << "' of " << a.table.source() << ":" << a.table.lineOf(key)
                    << " is missing from " << b.table.source();
            }
        }
    }
}

TEST_F(ShippedTablesTest, KeysTheScenesUseArePresent) {
    // A key absent from both tables would pass the comparison between languages above; this fixed
    // list catches it. It is kept by hand, so a key that is not listed here gets no such check.
    const char* keys[] = {
        // skin names
        "skin_robot", "skin_knight", "skin_alien", "skin_duck", "skin_wizard", "skin_tank",
        // home screen
        "home_play", "home_skins", "home_settings", "home_shop", "home_share", "home_exit",
        "home_other_apps", "home_video_heart", "home_video_coins", "coins", "hearts", "score",
        "back", "ok", "close",
        // play scene and game over
        "game_over_title", "game_over_use_heart", "game_over_watch_video", "game_over_home",
        "game_over_play_again", "game_bullets",
        // settings
        "settings_title", "settings_graphics", "quality_low", "quality_medium", "quality_high",
        "settings_language", "settings_music", "settings_effects", "language_fa", "language_en",
        // shop: tabs, coin packs (one per product), videos, offers, result messages
        "shop_title", "shop_tab_coins", "shop_tab_videos", "shop_tab_hearts", "shop_pack_100",
        "shop_pack_250", "shop_pack_600", "shop_pack_1500", "shop_video_coins", "shop_video_heart",
        "shop_hearts_1", "shop_hearts_3", "shop_hearts_5", "shop_hearts_10", "shop_ok",
        "shop_convert_success", "shop_convert_not_enough",
        // rating prompt, privacy gate, other apps
        "rate_title", "rate_message", "rate_yes", "rate_never", "rate_later", "privacy_title",
        "privacy_message", "privacy_accept", "privacy_read", "privacy_exit", "other_apps_title",
        "other_apps_open"};
    for (const auto& t : *tables_) {
        for (const char* key : keys)
            EXPECT_TRUE(t.table.contains(key)) << t.table.source() << ": " << key;
    }
}

TEST_F(ShippedTablesTest, PersianTextsArePersianAndEnglishTextsAreNot) {
    const auto& fa = table("fa");
    const auto& en = table("en");
    for (const std::string& key : fa.keys()) {
        // One letter of the script is enough, so a Persian text may also contain Latin words or
        // digits.
        EXPECT_TRUE(hasArabicScript(*fa.find(key)))
            << fa.source() << ":" << fa.lineOf(key) << ": '" << key << "' is not in Persian";
    }
    for (const std::string& key : en.keys()) {
        // The English check is stricter: a single Persian letter anywhere in the text fails it,
        // even in a quoted name.
        EXPECT_FALSE(hasArabicScript(*en.find(key)))
            << en.source() << ":" << en.lineOf(key) << ": '" << key << "' is not in English";
    }
}

TEST_F(ShippedTablesTest, ServiceStartsInPersianAndSwitches) {
    // Loads the folder a second time to give the service tables of its own, leaving the fixture's
    // copy untouched. The starting language is Persian because the list names it first.
    engine::Localization loc(engine::loadLanguageFolder(engine::defaultStringsFolder()));
    EXPECT_EQ(loc.currentLanguage().code, "fa");
    EXPECT_EQ(loc.text("skin_duck"), "اردک");
    loc.loadLanguage(1);
    EXPECT_EQ(loc.text("skin_duck"), "Duck");
    EXPECT_EQ(loc.text("game_over_play_again"), "Play again");
}

}  // namespace
