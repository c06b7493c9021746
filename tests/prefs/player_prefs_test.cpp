/*
 * Checks the static PlayerPrefs facade over a PreferencesStore that the caller owns and binds by
 * pointer. Reads and writes go to the bound store, and without one they throw PrefsError. The
 * larger part concerns getIntCached, whose answer must stay equal to an uncached read after any
 * write, deletion, rollback or rebinding tried here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "temp_dir.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferencesStore;
using engine::PrefsError;

class PlayerPrefsTest : public prefs_test::TempDirTest {
  protected:
    void TearDown() override {
        // The binding is reached through static calls and would outlive the test, while the stores
        // are locals of the test body. Unbinding keeps a pointer to a destroyed store from
        // reaching the next test.
        PlayerPrefs::bind(nullptr);
        TempDirTest::TearDown();
    }
};

TEST_F(PlayerPrefsTest, WithoutABoundStoreEveryCallThrows) {
    PlayerPrefs::bind(nullptr);
    EXPECT_FALSE(PlayerPrefs::isBound());
    EXPECT_THROW(PlayerPrefs::store(), PrefsError);
    EXPECT_THROW(PlayerPrefs::getInt("isFirst", 1), PrefsError);
    EXPECT_THROW(PlayerPrefs::setString("Coin", "x"), PrefsError);
    EXPECT_THROW(PlayerPrefs::save(), PrefsError);
}

TEST_F(PlayerPrefsTest, ForwardsEveryOperationToTheBoundStore) {
    auto store = PreferencesStore::open(dir_ / "prefs.db");
    PlayerPrefs::bind(store.get());
    EXPECT_TRUE(PlayerPrefs::isBound());
    EXPECT_EQ(&PlayerPrefs::store(), store.get());

    EXPECT_EQ(PlayerPrefs::getInt("SkinId", 0), 0);
    PlayerPrefs::setInt("SkinId", 3);
    EXPECT_EQ(store->getInt("SkinId", 0), 3);
    EXPECT_EQ(PlayerPrefs::getString("Coin"), "");
    EXPECT_EQ(PlayerPrefs::getString("Coin", "d"), "d");
    PlayerPrefs::setString("Coin", "enc");
    EXPECT_EQ(store->getString("Coin"), "enc");
    EXPECT_EQ(PlayerPrefs::getString("Coin", "d"), "enc");
    EXPECT_TRUE(PlayerPrefs::hasKey("Coin"));
    PlayerPrefs::deleteKey("Coin");
    EXPECT_FALSE(store->hasKey("Coin"));
    EXPECT_NO_THROW(PlayerPrefs::save());

    PlayerPrefs::bind(nullptr);
    EXPECT_THROW(PlayerPrefs::getInt("SkinId", 0), PrefsError);
}

// A cached read answers from memory, yet never outlives a write made through the store, by
// whichever path, nor a transaction that was undone, nor a change of the bound store.
TEST_F(PlayerPrefsTest, CachedIntFollowsEveryWriteThroughTheStore) {
    auto store = PreferencesStore::open(dir_ / "prefs.db");
    auto other = PreferencesStore::open(dir_ / "other.db");
    other->setInt("SoundView_Effect", 9);
    PlayerPrefs::bind(store.get());
    struct Case {
        std::string name;
        std::function<void()> change;
        int expected;
    };
    // The cases run in order on shared state, so each expectation builds on those before it. The
    // undone transaction expects 3 because the committed one before it wrote 3, and a string under
    // the key makes an int read return the default 5.
    const std::vector<Case> cases = {
        {"first read gives the default", [] {}, 5},
        {"set through the facade", [] { PlayerPrefs::setInt("SoundView_Effect", 8); }, 8},
        {"set on the store itself", [&] { store->setInt("SoundView_Effect", 2); }, 2},
        {"replaced by a string", [&] { store->setString("SoundView_Effect", "x"); }, 5},
        {"set again", [&] { store->setInt("SoundView_Effect", 7); }, 7},
        {"deleted", [&] { store->deleteKey("SoundView_Effect"); }, 5},
        {"a committed transaction",
         [&] { store->transaction([&] { store->setInt("SoundView_Effect", 3); }); }, 3},
        {"an undone transaction",
         [&] {
             // The exception must pass out of transaction after the rollback. The 10 written
             // inside must not remain in the cache either.
             EXPECT_THROW(store->transaction([&] {
                 store->setInt("SoundView_Effect", 10);
                 throw std::runtime_error("undo");
             }),
                          std::runtime_error);
         },
         3},
        {"another store bound", [&] { PlayerPrefs::bind(other.get()); }, 9},
        {"the first store bound again", [&] { PlayerPrefs::bind(store.get()); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(PlayerPrefs::getIntCached("SoundView_Effect", 5), c.expected);
        // The first cached read may have to fetch the value, the repeat can be answered from
        // memory, and the plain getInt gives the store's own answer to compare with.
        EXPECT_EQ(PlayerPrefs::getIntCached("SoundView_Effect", 5), c.expected);
        EXPECT_EQ(PlayerPrefs::getInt("SoundView_Effect", 5), c.expected);
    }
    // Another default for the same key is its own read.
    store->deleteKey("SoundView_Effect");
    EXPECT_EQ(PlayerPrefs::getIntCached("SoundView_Effect", 5), 5);
    // A cache that looked at the key alone would return the 5 remembered from the line above.
    EXPECT_EQ(PlayerPrefs::getIntCached("SoundView_Effect", 1), 1);
}

TEST_F(PlayerPrefsTest, CachedIntKeepsManyKeysApart) {
    auto store = PreferencesStore::open(dir_ / "prefs.db");
    PlayerPrefs::bind(store.get());
    // More keys than the cache holds: the oldest give way and are read again.
    for (int i = 0; i < 20; ++i) store->setInt("key" + std::to_string(i), i * 10);
    // The second round meets keys that were pushed out during the first. Each key has its own
    // value, key7 giving 70, so a mixed-up slot shows at once, and -1 would reveal a missing key.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(PlayerPrefs::getIntCached("key" + std::to_string(i), -1), i * 10);
        }
    }
    // The additional parentheses keep the macro from splitting its argument at the comma.
    // Unbinding and reading form one expression, and the read must throw, not answer from memory.
    EXPECT_THROW((PlayerPrefs::bind(nullptr), PlayerPrefs::getIntCached("key1", 0)), PrefsError);
}

}  // namespace
