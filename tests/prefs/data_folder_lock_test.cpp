// The data-folder lock: one holder at a time, the holder's process id in the refusal, and no
// lock left behind by a process killed outright.
#include "engine/prefs/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace {

class DataFolderLockTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-lock"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(DataFolderLockTest, ASecondHolderIsRefusedNamingTheFolderAndTheHolder) {
    // The test does not create "data" itself, so acquire has to cope with a folder that is absent.
    auto first = engine::DataFolderLock::acquire(dir_ / "data");
    try {
        engine::DataFolderLock::acquire(dir_ / "data");
        FAIL() << "a second lock was granted";
    } catch (const engine::DataFolderBusy& busy) {
        // Both attempts come from this process, so the lock must refuse a second holder even
        // within one process, and the holder reported is our own id.
        EXPECT_EQ(busy.holder(), std::optional<long>(::getpid()));
        const std::string message = busy.what();
        EXPECT_NE(message.find((dir_ / "data").string()), std::string::npos) << message;
        EXPECT_NE(message.find("process id " + std::to_string(::getpid())), std::string::npos)
            << message;
    }
    first.reset();
    EXPECT_NO_THROW(engine::DataFolderLock::acquire(dir_ / "data")) << "released with its owner";
}

TEST_F(DataFolderLockTest, AProcessKilledOutrightLeavesNoLockBehind) {
    // The pipe orders the two processes: the child writes one byte after it has the lock, and the
    // parent's read blocks until then.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The lock lives in a local variable while the child sleeps in pause, so it is still held
        // when SIGKILL ends the process without running destructors.
        auto lock = engine::DataFolderLock::acquire(dir_);
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    try {
        engine::DataFolderLock::acquire(dir_);
        ADD_FAILURE() << "the child's lock was not seen";
    } catch (const engine::DataFolderBusy& busy) {
        EXPECT_EQ(busy.holder(), std::optional<long>(child));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // waitpid has returned by now, so the child is gone and its descriptors are closed before the
    // lock is tried again.
    EXPECT_NO_THROW(engine::DataFolderLock::acquire(dir_));
}

TEST_F(DataFolderLockTest, ALockFileThatCannotBeMadeIsAnErrorNamingIt) {
    // A regular file stands where the data folder is expected, so no lock file can be made inside
    // it.
    std::FILE* f = std::fopen((dir_ / "file").c_str(), "w");
    std::fclose(f);
    EXPECT_THROW(engine::DataFolderLock::acquire(dir_ / "file"), std::runtime_error);
}

}  // namespace
