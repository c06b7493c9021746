/*
 * Checks how GameSettings turns JSON text into fields and how it reports bad input. Failures
 * arrive as engine::DataFileError, with a message that starts with the source name passed in and
 * names the offending field. Bad inputs are made by editing one spot of a known good text, so each
 * case has a single cause.
 */
#include <gtest/gtest.h>

#include "engine/data/data_file.h"
#include "game/config/game_settings.h"

using game::GameSettings;

namespace {

// The tests below find and replace pieces of this text, so its spacing and quoting must match
// their search strings exactly.
const char* kGood = R"({"cipherSalt":"0102030405060708",
  "ads":{"appId":"app","rewardedPlacementId":"r","bannerPlacementId":"b"},
  "store":{"publicKey":"","webAddress":"https://cafebazaar.ir","productIds":["p1","p2"]},
  "privacyPolicyUrl":"https://example.ir/privacy"})";

TEST(GameSettingsTest, TheShippedFileLoads) {
    GameSettings s = GameSettings::load(GameSettings::defaultPath());
    EXPECT_EQ(s.cipherSalt, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s.storeWebAddress, "https://cafebazaar.ir");
    EXPECT_FALSE(s.storeProductIds.empty());
}

TEST(GameSettingsTest, GoodTextParses) {
    GameSettings s = GameSettings::fromText(kGood, "settings.json");
    EXPECT_EQ(s.adAppId, "app");
    EXPECT_EQ(s.storeProductIds, (std::vector<std::string>{"p1", "p2"}));
}

TEST(GameSettingsTest, BadFieldsAreNamed) {
    struct Case {
        std::string from, to, message;
    };
    // The two salt cases differ in kind: one is too short, the other has the right length but
    // holds a g. Removing appId takes its comma along, so the text stays valid JSON and the
    // missing field is what gets reported.
    const Case cases[] = {
        {"\"0102030405060708\"", "\"01020304\"",
         "settings.json: field 'cipherSalt' must be exactly 16 hex digits"},
        {"\"0102030405060708\"", "\"010203040506070g\"",
         "settings.json: field 'cipherSalt' must be exactly 16 hex digits"},
        {"\"appId\":\"app\",", "", "settings.json: field 'ads.appId' is missing"},
        {"\"https://cafebazaar.ir\"", "\"cafebazaar\"",
         "settings.json: field 'store.webAddress' must be an http(s) address"},
        {"[\"p1\",\"p2\"]", "[\"p1\",3]",
         "settings.json: field 'store.productIds' must hold non-empty strings"},
    };
    for (const auto& c : cases) {
        std::string text = kGood;
        // If the search string is absent, find returns npos and replace throws std::out_of_range
        // outside the try, so a stale case fails the test instead of passing unnoticed.
        text.replace(text.find(c.from), c.from.size(), c.to);
        try {
            GameSettings::fromText(text, "settings.json");
            // Reached when the bad text was accepted without an exception.
            ADD_FAILURE() << c.message;
        } catch (const engine::DataFileError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_THROW(GameSettings::load("/nonexistent/settings.json"), engine::DataFileError);
}

TEST(GameSettingsTest, DeepNestingIsRefusedLikeAnyBadFile) {
    // Deep enough to overflow the stack if it were read.
    std::string text = kGood;
    // The brackets balance, so the depth is the one thing wrong with the text.
    const std::string deep = std::string(40000, '[') + std::string(40000, ']');
    text.replace(text.find("\"p1\""), 4, deep);
    try {
        GameSettings::fromText(text, "settings.json");
        ADD_FAILURE() << "deep nesting accepted";
    } catch (const engine::DataFileError& e) {
        // Compares just the start of the message, leaving the byte position after it free to
        // change.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "settings.json: malformed JSON: nesting deeper than 64 levels at byte ", 0),
                  0u)
            << e.what();
    }
}

}  // namespace
