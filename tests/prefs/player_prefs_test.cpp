/*
 * Checks that PlayerPrefs passes calls on to whichever store is bound and throws PrefsError when
 * none is. Values written through one side are read back through the other, which shows that both
 * reach the same data.
 */
#include <gtest/gtest.h>

#include "engine/prefs/player_prefs.h"
#include "temp_dir.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferencesStore;
using engine::PrefsError;

class PlayerPrefsTest : public prefs_test::TempDirTest {
  protected:
    void TearDown() override {
        // The binding is static and outlives the test body, whereas a bound store is a local that
        // is destroyed with it. Clearing it keeps one test's store from reaching the next.
        PlayerPrefs::bind(nullptr);
        TempDirTest::TearDown();
    }
};

TEST_F(PlayerPrefsTest, WithoutABoundStoreEveryCallThrows) {
    PlayerPrefs::bind(nullptr);
    EXPECT_FALSE(PlayerPrefs::isBound());
    EXPECT_THROW(PlayerPrefs::store(), PrefsError);
    // The default stands in for a missing key, not for a missing store.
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
    // SkinId is still in the open store, so the throw comes from the unbinding alone.
    EXPECT_THROW(PlayerPrefs::getInt("SkinId", 0), PrefsError);
}

}  // namespace
