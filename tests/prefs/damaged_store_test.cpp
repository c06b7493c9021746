// A store of about 24 KB, shaped like the game's (the money keys, a ledger of orders, scores,
// skins, settings), damaged the ways a phone damages files: cut short at random lengths, and
// one byte flipped at random places. The money keys must come back in at least 19 of 20 cases
// of each, and the player must be able to learn that something was restored.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/preferences_store.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferencesStore;

using prefs_test::readAll;
using prefs_test::writeAll;

class DamagedStoreTest : public prefs_test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        engine::Log::setStderrEnabled(false);
        ledger_ = "[";
        for (int i = 1; i <= 40; ++i)
            ledger_ += (i > 1 ? ",\"SIM." : "\"SIM.") + std::to_string(i) + "\"";
        ledger_ += "]";
        {
            auto store = PreferencesStore::open(file());
            store->transaction([&] {
                store->setString("Coin", kCoin);
                store->setString("Exilar", kHearts);
                store->setString("CreditedOrders", ledger_);
                for (int i = 0; i < kOthers; ++i) store->setString(otherKey(i), otherValue(i));
            });
        }
        // A later start (the backup copy is made) and a game: new scores, then the app ends.
        {
            auto store = PreferencesStore::open(file());
            store->setInt("BestScore", 38);
            store->setInt("HighScore", 38);
        }
        sound_ = readAll(file());
        backup_ = readAll(PreferencesStore::backupPath(file()));
        ASSERT_GT(sound_.size(), 20'000u);
        ASSERT_LT(sound_.size(), 32'000u);
        ASSERT_FALSE(fs::exists(file().string() + "-wal")) << "the journal was folded in at close";
    }
    void TearDown() override {
        engine::Log::setStderrEnabled(true);
        TempDirTest::TearDown();
    }

    static std::string otherKey(int i) {
        char key[32];
        std::snprintf(key, sizeof key, "Skin_%03d_Owned", i);
        return key;
    }
    static std::string otherValue(int i) {
        return std::string(48, static_cast<char>('a' + i % 26));
    }

    /// Puts the damaged bytes in place of the store (the backup copy as it was), opens it and
    /// says whether the three money keys came back whole; counts the other values kept.
    bool moneyKeptAfter(const std::string& damaged, int& othersKept, bool& told) {
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        writeAll(file(), damaged);
        writeAll(PreferencesStore::backupPath(file()), backup_);
        auto store = PreferencesStore::open(file());
        for (int i = 0; i < kOthers; ++i) {
            othersKept += store->getString(otherKey(i)) == otherValue(i);
        }
        told = !store->recovery().damaged || store->recovery().keptFromFile > 0 ||
               store->recovery().fromBackup > 0 || store->recovery().someLost;
        return store->getString("Coin") == kCoin && store->getString("Exilar") == kHearts &&
               store->getString("CreditedOrders") == ledger_;
    }

    fs::path file() const { return dir_ / "prefs.sqlite"; }

    static constexpr int kOthers = 190;
    static constexpr const char* kCoin = "71HVQKCNdJabI5CR0t6OhA==";
    static constexpr const char* kHearts = "Q2Yx5c8jGq2cH0mJbq5a1w==";
    std::string ledger_;
    std::string sound_;
    std::string backup_;
};

TEST_F(DamagedStoreTest, TheMoneyKeysSurviveTwentyRandomTruncations) {
    std::mt19937 random(20);
    int kept = 0, othersKept = 0, told = 0;
    for (int n = 0; n < 20; ++n) {
        const std::size_t length =
            std::uniform_int_distribution<std::size_t>(0, sound_.size() - 1)(random);
        bool noticed = false;
        const bool money = moneyKeptAfter(sound_.substr(0, length), othersKept, noticed);
        kept += money;
        told += noticed;
        EXPECT_TRUE(money) << "cut to " << length << " of " << sound_.size() << " bytes";
    }
    std::printf("truncations: money kept in %d of 20, other values kept %d of %d\n", kept,
                othersKept, 20 * kOthers);
    EXPECT_GE(kept, 19);
    EXPECT_EQ(told, 20) << "each damage is reported for the player";
    EXPECT_GT(othersKept, 20 * kOthers * 9 / 10) << "most other values too";
}

TEST_F(DamagedStoreTest, TheMoneyKeysSurviveTwentyRandomByteFlips) {
    std::mt19937 random(21);
    int kept = 0, othersKept = 0;
    for (int n = 0; n < 20; ++n) {
        std::string damaged = sound_;
        const std::size_t at =
            std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (n % 8)));
        bool noticed = false;
        const bool money = moneyKeptAfter(damaged, othersKept, noticed);
        kept += money;
        EXPECT_TRUE(money) << "byte " << at << " flipped";
    }
    std::printf("byte flips: money kept in %d of 20, other values kept %d of %d\n", kept,
                othersKept, 20 * kOthers);
    EXPECT_GE(kept, 19);
    EXPECT_GT(othersKept, 20 * kOthers * 9 / 10);
}

TEST_F(DamagedStoreTest, WithoutABackupATruncatedStoreStillGivesUpTheRowsItHolds) {
    // Cut after the middle: the pages before the cut are read although the header counts more.
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    writeAll(file(), sound_.substr(0, sound_.size() * 3 / 4));
    auto store = PreferencesStore::open(file());
    EXPECT_TRUE(store->recovery().damaged);
    EXPECT_EQ(store->recovery().fromBackup, 0u);
    EXPECT_TRUE(store->recovery().someLost);
    EXPECT_GT(store->recovery().keptFromFile, static_cast<std::size_t>(kOthers / 2));
}

TEST_F(DamagedStoreTest, ASoundStartRenewsTheBackupCopyAndADamagedOneUsesIt) {
    auto store = PreferencesStore::open(file());
    EXPECT_FALSE(store->recovery().damaged);
    store->setString("Coin", "bmV3ZXIgY29pbnMgaGVyZQ==");
    store.reset();
    store = PreferencesStore::open(file());  // the copy now holds the newer coins
    store.reset();
    writeAll(file(), std::string(5000, 'G'));  // nothing readable left in the file
    store = PreferencesStore::open(file());
    EXPECT_TRUE(store->recovery().damaged);
    EXPECT_EQ(store->recovery().keptFromFile, 0u);
    EXPECT_EQ(store->getString("Coin"), "bmV3ZXIgY29pbnMgaGVyZQ==");
    EXPECT_EQ(store->getInt("BestScore", 0), 38);
    EXPECT_EQ(store->recovery().fromBackup, store->entries().size());
}

}  // namespace
