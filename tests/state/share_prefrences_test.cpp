/*
 * Exercises the static properties of SharePrefrences, where a call without an argument reads an
 * entry through PlayerPrefs and a call with one writes it. Reads fall back to a default without
 * storing it, and writes must be durable by the time the call returns. Several property keys
 * differ from the game's own keys by no more than an underscore, so the tests also check that the
 * two sets stay apart. PlayerName is the exception among the defaults: it draws a new number.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

#include "game/state/constant.h"
#include "game/state/share_prefrences.h"
#include "state_fixture.h"

namespace {

using engine::PlayerPrefs;
using game::Constant;
using game::PrefDefaults;
using game::SharePrefrences;

class SharePrefrencesTest : public state_test::StateTest {};

// The first group passes PrefDefaults itself, as a caller of PlayerPrefs would; the second relies
// on the defaults inside the properties. The two can differ for similar names: quality is 1 in the
// first and 0 in the second, under separate keys. PlayerName is left out because its default is
// random and has its own tests.
TEST_F(SharePrefrencesTest, FreshStoreReadsEveryDefaultAndStoresNothing) {
    using K = Constant::SharePreferences;
    EXPECT_EQ(PlayerPrefs::getInt(K::IS_FIRST, PrefDefaults::IS_FIRST), 1);
    EXPECT_EQ(PlayerPrefs::getInt(K::QualitySettings, PrefDefaults::QualitySettings), 1);
    EXPECT_EQ(PlayerPrefs::getInt(Constant::DefualtLanguage, PrefDefaults::DefualtLanguage), 0);
    for (auto view :
         {Constant::SoundViewType::SoundView_Effect, Constant::SoundViewType::SoundView_Music}) {
        EXPECT_EQ(PlayerPrefs::getInt(game::toString(view), PrefDefaults::SoundVolume), 5);
    }
    EXPECT_EQ(PlayerPrefs::getInt(K::SKIN_INDEX, PrefDefaults::SKIN_INDEX), 0);
    EXPECT_EQ(PlayerPrefs::getString(K::VANTOR_LICENSE), "");

    EXPECT_EQ(SharePrefrences::ShowCommentOnStore(), 5);
    EXPECT_FALSE(SharePrefrences::AudioIsMute());
    EXPECT_FALSE(SharePrefrences::AcceptPrivatePolicy());
    EXPECT_FALSE(SharePrefrences::PlayIsContineu());
    EXPECT_EQ(SharePrefrences::QualitySettings(), 0);
    EXPECT_EQ(SharePrefrences::TipLastIndex(), 0);
    EXPECT_EQ(SharePrefrences::CurrentPlayerContineu(), 0);
    EXPECT_EQ(SharePrefrences::VANTORLICENSE(), "");
    EXPECT_EQ(SharePrefrences::DefualtLanguage(), "");
    // "20" is also the key this property stores under, as the setter test shows.
    EXPECT_EQ(SharePrefrences::FirstCoin(), "20");
    EXPECT_EQ(SharePrefrences::PlayersScoreBoard(), "");

    EXPECT_TRUE(store().entries().empty()) << "a read stored its default";
}

// The test is equality with 1, not "non-zero": 2 and -1 read as false.
TEST_F(SharePrefrencesTest, BoolPropertiesAreTrueOnlyForAStoredOne) {
    struct Case {
        const char* key;
        std::function<bool()> get;
    };
    const Case cases[] = {
        {"Audio_isMute", [] { return SharePrefrences::AudioIsMute(); }},
        {"Accept_Private_Policy", [] { return SharePrefrences::AcceptPrivatePolicy(); }},
        {"Play_isContineu", [] { return SharePrefrences::PlayIsContineu(); }},
    };
    for (const Case& c : cases) {
        // The first element names the pair type, which lets the others be plain braces.
        for (const auto& [stored, expected] :
             {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
            PlayerPrefs::setInt(c.key, stored);
            EXPECT_EQ(c.get(), expected) << c.key << " holding " << stored;
        }
        // The text replaces the integer under the same key, and an integer read does not convert
        // it.
        PlayerPrefs::setString(c.key, "1");
        EXPECT_FALSE(c.get()) << c.key << " holding the text \"1\"";
    }
}

// Entries are looked up by literal key in the store, so a renamed constant fails here instead of
// silently orphaning saved values.
TEST_F(SharePrefrencesTest, SettersWriteTheirOwnKeysAsDocumented) {
    SharePrefrences::ShowCommentOnStore(-1);
    SharePrefrences::AudioIsMute(true);
    SharePrefrences::AcceptPrivatePolicy(false);
    SharePrefrences::QualitySettings(2);
    SharePrefrences::TipLastIndex(3);
    SharePrefrences::CurrentPlayerContineu(4);
    SharePrefrences::VANTORLICENSE("lic");
    SharePrefrences::DefualtLanguage("fa");
    SharePrefrences::FirstCoin("30");
    SharePrefrences::PlayersScoreBoard("board");
    SharePrefrences::PlayerName("Ali");
    SharePrefrences::PlayIsContineu(true);

    const std::pair<const char*, int> ints[] = {
        {"Show_CommentOnStore", -1}, {"Audio_isMute", 1},  {"Accept_Private_Policy", 0},
        {"Quality_Settings", 2},     {"Tip_LastIndex", 3}, {"Contineu_CurrentPlayer", 4},
        {"Play_isContineu", 1},
    };
    for (const auto& [key, value] : ints) EXPECT_EQ(store().findInt(key), value) << key;
    const std::pair<const char*, const char*> strings[] = {
        {"Vantor_License", "lic"},       {"Defualt_Language", "fa"}, {"20", "30"},
        {"Players_ScoreBoard", "board"}, {"PLAYER_NAME", "Ali"},
    };
    for (const auto& [key, value] : strings) EXPECT_EQ(store().findString(key), value) << key;
    // 7 integers and 5 strings match the 12 setter calls, so no setter wrote a second key and no
    // two share one.
    EXPECT_EQ(store().entries().size(), std::size(ints) + std::size(strings));

    // The look-alike keys in use by the game are untouched.
    EXPECT_FALSE(store().hasKey("QualitySettings"));
    EXPECT_FALSE(store().hasKey("VantorLicense"));
    EXPECT_FALSE(store().hasKey("DefualtLanguage"));

    // Now back through the getters, to show that each pair of overloads agrees on key and type.
    EXPECT_EQ(SharePrefrences::ShowCommentOnStore(), -1);
    EXPECT_TRUE(SharePrefrences::AudioIsMute());
    EXPECT_EQ(SharePrefrences::QualitySettings(), 2);
    EXPECT_EQ(SharePrefrences::FirstCoin(), "30");
    EXPECT_EQ(SharePrefrences::PlayerName(), "Ali");
}

// A new connection to the same file must give the values back, so they cannot come from memory.
TEST_F(SharePrefrencesTest, SetValuesPersistAcrossAReopen) {
    SharePrefrences::ShowCommentOnStore(3);
    SharePrefrences::AcceptPrivatePolicy(true);
    SharePrefrences::PlayersScoreBoard("a;b");
    reopen();
    EXPECT_EQ(SharePrefrences::ShowCommentOnStore(), 3);
    EXPECT_TRUE(SharePrefrences::AcceptPrivatePolicy());
    EXPECT_EQ(SharePrefrences::PlayersScoreBoard(), "a;b");
}

TEST_F(SharePrefrencesTest, SetValuePersistsWhenTheAppIsKilledRightAfter) {
    // The child opens its own connection: one must not be carried across a fork.
    PlayerPrefs::bind(nullptr);
    // Unbinding came first so that PlayerPrefs does not keep a pointer to a destroyed store.
    store_.reset();
    const pid_t pid = ::fork();
    // The child must not return into the test runner. It ends by SIGKILL, which cannot be caught
    // and so runs no destructor or closing flush, or by _exit when something threw.
    if (pid == 0) {
        try {
            auto own = engine::PreferencesStore::open(storePath());
            PlayerPrefs::bind(own.get());
            SharePrefrences::AcceptPrivatePolicy(true);
            SharePrefrences::ShowCommentOnStore(2);
            ::raise(SIGKILL);  // killed with the store still open
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit code 3 is not a signal, so a child that could not open or write its store stops the
    // test here instead of looking like lost data.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed before it was killed";
    reopen();
    EXPECT_TRUE(SharePrefrences::AcceptPrivatePolicy());
    EXPECT_EQ(SharePrefrences::ShowCommentOnStore(), 2);
}

// The property's "Quality_Settings" and the constant used here are separate entries: writing 0 to
// one leaves the 2 in the other.
TEST_F(SharePrefrencesTest, QualityPropertyDoesNotChangeTheLevelInUse) {
    PlayerPrefs::setInt(Constant::SharePreferences::QualitySettings, 2);
    SharePrefrences::QualitySettings(0);
    EXPECT_EQ(PlayerPrefs::getInt(Constant::SharePreferences::QualitySettings, 1), 2);
    EXPECT_EQ(SharePrefrences::QualitySettings(), 0);
}

// The range is 1000000 up to but not including 9999999, which keeps the name at seven digits.
// Among 200 draws from about nine million values even one repeat is unlikely, so more than 190
// distinct names leaves ample room, while a remembered name would give just 1.
TEST_F(SharePrefrencesTest, PlayerNameWithNothingStoredIsAFreshSevenDigitNumber) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string name = SharePrefrences::PlayerName();
        ASSERT_EQ(name.size(), 7u) << name;
        const int value = std::stoi(name);
        EXPECT_GE(value, 1000000);
        EXPECT_LT(value, 9999999);
        seen.insert(name);
    }
    EXPECT_GT(seen.size(), 190u) << "the number is not drawn afresh on each read";
    EXPECT_FALSE(store().hasKey("PLAYER_NAME"));
    EXPECT_TRUE(store().entries().empty());
}

// Setting the same seed before each read must give the same name, which fails if any other source
// of randomness takes part.
TEST_F(SharePrefrencesTest, PlayerNameDrawsFromTheEngineGenerator) {
    engine_->random().setSeed(99);
    const std::string first = SharePrefrences::PlayerName();
    engine_->random().setSeed(99);
    EXPECT_EQ(SharePrefrences::PlayerName(), first);
}

}  // namespace
