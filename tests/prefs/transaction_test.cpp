/*
 * Checks that writes grouped in a transaction are kept together when its body returns and dropped
 * together when it throws. The bodies are lambdas that write through the same store, and the tests
 * then compare the values through that store or a fresh connection. Nesting, a refused value and a
 * commit that fails on disk are covered as well. The last test sends the same calls through
 * PlayerPrefs, which works on whichever store is bound to it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences_store.h"
#include "power_cut_vfs.h"
#include "temp_dir.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferencesStore;
using engine::PrefsError;

class TransactionTest : public prefs_test::TempDirTest {
  protected:
    std::filesystem::path file() const { return dir_ / "prefs.db"; }
};

TEST_F(TransactionTest, CommittedWritesAreSeenByAnotherConnection) {
    auto store = PreferencesStore::open(file());
    // Committed beforehand, so the other connection has an old value to see: 5 while the 4 is
    // still pending.
    store->setInt("Heart", 5);
    store->transaction([&] {
        store->setInt("Heart", 4);
        store->setString("Coin", "abc");
        // Deleting a key that is not there must not abort the transaction around it.
        store->deleteKey("missing");
        EXPECT_TRUE(store->inTransaction());
        // Another connection does not see half a transaction.
        EXPECT_EQ(PreferencesStore::openReadOnly(file())->getInt("Heart", 0), 5);
    });
    EXPECT_FALSE(store->inTransaction());
    auto other = PreferencesStore::openReadOnly(file());
    EXPECT_EQ(other->getInt("Heart", 0), 4);
    EXPECT_EQ(other->getString("Coin"), "abc");
}

TEST_F(TransactionTest, AThrowingBodyKeepsNothingAndTheExceptionGoesOn) {
    auto store = PreferencesStore::open(file());
    store->setInt("Heart", 5);
    // The caller gets its own runtime_error back, not a PrefsError wrapped around it.
    EXPECT_THROW(store->transaction([&] {
        store->setInt("Heart", 4);
        store->setString("Coin", "spent");
        throw std::runtime_error("purchase refused");
    }),
                 std::runtime_error);
    EXPECT_FALSE(store->inTransaction());
    EXPECT_EQ(store->getInt("Heart", 0), 5);
    EXPECT_FALSE(store->hasKey("Coin"));
    // The store goes on working after the rollback.
    store->transaction([&] { store->setInt("Heart", 3); });
    // Read through a newly opened store, which shows that the commit reached the file and not just
    // this handle.
    EXPECT_EQ(PreferencesStore::open(file())->getInt("Heart", 0), 3);
}

TEST_F(TransactionTest, NestedCallsJoinTheOuterOne) {
    auto store = PreferencesStore::open(file());
    store->transaction([&] {
        store->setInt("a", 1);
        store->transaction([&] { store->setInt("b", 2); });
        // A nested failure undoes only the nested writes.
        try {
            // The exception is caught inside the outer body. If it got out, "a" and "b" would be
            // rolled back along with "c".
            store->transaction([&] {
                store->setInt("c", 3);
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
        }
        store->save();  // waits for the outer commit
        EXPECT_TRUE(store->inTransaction());
    });
    EXPECT_EQ(store->getInt("a", 0), 1);
    EXPECT_EQ(store->getInt("b", 0), 2);
    EXPECT_FALSE(store->hasKey("c"));

    // An outer failure undoes the nested writes too.
    EXPECT_THROW(store->transaction([&] {
        // This inner call returns normally, but its write still depends on the outer transaction,
        // which then fails.
        store->transaction([&] { store->setInt("d", 4); });
        throw std::runtime_error("outer");
    }),
                 std::runtime_error);
    EXPECT_FALSE(store->hasKey("d"));
}

TEST_F(TransactionTest, AFailedWriteInsideRollsTheWholeTransactionBack) {
    auto store = PreferencesStore::open(file());
    store->setInt("Heart", 5);
    store.reset();
    auto readOnly = PreferencesStore::openReadOnly(file());
    // Even an empty body is refused: a read-only store rejects the transaction itself, not just
    // the writes in it.
    EXPECT_THROW(readOnly->transaction([] {}), PrefsError);

    store = PreferencesStore::open(file());
    EXPECT_THROW(store->transaction([&] {
        store->setInt("Heart", 0);
        // 2,000,000 bytes exceed the value limit of 1,048,576, so setString throws after Heart was
        // already set to 0. The whole body must then be undone.
        store->setString("Coin", std::string(2'000'000, 'x'));
    }),
                 PrefsError);
    EXPECT_EQ(store->getInt("Heart", 0), 5);
}

TEST_F(TransactionTest, AFailedCommitIsOneErrorAndNoStrayRollbackWarning) {
    std::vector<std::string> warnings;
    engine::Log::setStderrEnabled(false);
    // The sink writes into a local vector by reference, so it has to be removed before the test
    // ends.
    const int sink = engine::Log::addSink([&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
    });
    {
        // Set up before the store opens and destroyed after the store is closed.
        test_support::PowerCutVfs vfs;
        auto store = PreferencesStore::open(file());
        store->setInt("Heart", 5);
        // writePoints() already counts the writes made by opening and by setInt, so the cut is set
        // relative to it: after 12 writes it would fall on the 13th.
        vfs.cutAt(vfs.writePoints() + 1);  // the commit's first write fails
        EXPECT_THROW(store->transaction([&] { store->setInt("Heart", 4); }), PrefsError);
        EXPECT_TRUE(vfs.cut());
        EXPECT_FALSE(store->inTransaction());
        // The failed transaction counts as one failed write.
        EXPECT_EQ(store->failedWrites(), 1u);
        store.reset();
    }
    engine::Log::removeSink(sink);
    engine::Log::setStderrEnabled(true);
    for (const auto& w : warnings) {
        // SQLite gives this message for a rollback when the transaction has already ended, as it
        // can after a failed commit.
        EXPECT_EQ(w.find("no transaction is active"), std::string::npos) << w;
    }
}

TEST_F(TransactionTest, PlayerPrefsForwardsTransactions) {
    auto store = PreferencesStore::open(file());
    // PlayerPrefs gets a plain pointer while the store stays owned here, so it is unbound again
    // before the store goes away.
    PlayerPrefs::bind(store.get());
    EXPECT_THROW(PlayerPrefs::transaction([] {
                     PlayerPrefs::setInt("Heart", 1);
                     throw std::runtime_error("no");
                 }),
                 std::runtime_error);
    PlayerPrefs::transaction([] { PlayerPrefs::setInt("Heart", 2); });
    PlayerPrefs::bind(nullptr);
    EXPECT_EQ(store->getInt("Heart", 0), 2);
}

}  // namespace
