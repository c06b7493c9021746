/*
 * Checks that preference writes outlive a killed process and that two processes can write one file
 * together. The work runs in forked children, each opening its own store, while the parent waits
 * for the child to end and then reads the file through a new store. How the child ended is checked
 * first, so that a child that failed early is not mistaken for lost data.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/prefs/preferences_store.h"
#include "temp_dir.h"

namespace {

using engine::PreferencesStore;

class DurabilityTest : public prefs_test::TempDirTest {
  protected:
    std::filesystem::path file() const { return dir_ / "prefs.db"; }

    // Runs `body` in a child process and returns its wait status.
    template <typename Body>
    static int inChild(Body body) {
        // The child must not return into the test runner, or the remaining tests would run twice.
        // So exceptions become exit code 3, and _exit ends the process without running destructors
        // or exit handlers inherited from the parent. Changes the body makes to captured variables
        // stay in the child.
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 0;
            try {
                body();
            } catch (...) {
                code = 3;
            }
            ::_exit(code);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
};

TEST_F(DurabilityTest, WritesSurviveTheProcessBeingKilled) {
    const auto path = file();
    const int status = inChild([&] {
        auto store = PreferencesStore::open(path);
        store->setInt("isFirst", 0);
        store->setString("Coin", "71HVQKCNdJabI5CR0t6OhA==");
        store->setInt("BestScore", 17);
        store->setInt("BestScore", 18);
        // No save, no close: the process dies with the store open.
        ::raise(SIGKILL);
    });
    // An exception in the body would end the child with a normal exit, so this proves that it got
    // as far as the kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto store = PreferencesStore::open(file());
    // The default differs from the stored 0, so a lost write cannot pass as a kept one. The same
    // holds for the other reads.
    EXPECT_EQ(store->getInt("isFirst", 1), 0);
    EXPECT_EQ(store->getString("Coin"), "71HVQKCNdJabI5CR0t6OhA==");
    EXPECT_EQ(store->getInt("BestScore", 0), 18);
}

TEST_F(DurabilityTest, SavedWritesSurviveTheProcessBeingKilled) {
    const auto path = file();
    const int status = inChild([&] {
        auto store = PreferencesStore::open(path);
        store->setInt("Show_CommentOnStore", 4);
        store->save();
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(PreferencesStore::open(file())->getInt("Show_CommentOnStore", 5), 4);
}

TEST_F(DurabilityTest, TwoProcessesWritingTheSameFileLoseNothing) {
    constexpr int kWrites = 300;
    PreferencesStore::open(file());  // made beforehand; the test is about the writes
    int ready[2];
    // The pipe is a starting gate: the child opens its store and blocks in read until the parent
    // has opened its own and sends a byte, so that the two loops overlap.
    ASSERT_EQ(::pipe(ready), 0);

    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 0;
        try {
            auto store = PreferencesStore::open(file());
            char go = 0;
            if (::read(ready[0], &go, 1) != 1) ::_exit(4);
            for (int i = 0; i < kWrites; ++i) {
                store->setInt("child-" + std::to_string(i), i);
                // Both processes keep overwriting this one key, while their numbered keys never
                // collide.
                store->setString("last", "child");
                if (i % 50 == 0) store->save();
            }
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    // Each process opens its own connection after the fork (one must not cross a fork).
    auto parentStore = PreferencesStore::open(file());
    ASSERT_EQ(::write(ready[1], "g", 1), 1);
    for (int i = 0; i < kWrites; ++i) {
        parentStore->setInt("parent-" + std::to_string(i), -i);
        parentStore->setString("last", "parent");
        if (i % 50 == 0) parentStore->save();
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child's writes failed";

    parentStore.reset();
    auto store = PreferencesStore::open(file());
    // 300 keys from each process and the shared "last" make 601.
    EXPECT_EQ(store->entries().size(), 2u * kWrites + 1);
    for (int i = 0; i < kWrites; ++i) {
        // Child values run from 0 to 299 and parent values from 0 down to -299, so the defaults -1
        // and 1 can only mean a missing key.
        EXPECT_EQ(store->getInt("child-" + std::to_string(i), -1), i);
        EXPECT_EQ(store->getInt("parent-" + std::to_string(i), 1), -i);
    }
    EXPECT_TRUE(store->getString("last") == "child" || store->getString("last") == "parent");
}

}  // namespace
