#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preferences_store.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferencesStore;
using engine::PrefsError;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class CorruptStoreTest : public prefs_test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        engine::Log::setStderrEnabled(false);
        sink_ = engine::Log::addSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Warning) warnings_.push_back(line.text);
        });
    }
    void TearDown() override {
        engine::Log::removeSink(sink_);
        engine::Log::setStderrEnabled(true);
        TempDirTest::TearDown();
    }

    std::vector<fs::path> corruptCopies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos &&
                entry.path().string().find("-wal") == std::string::npos &&
                entry.path().string().find("-shm") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path file() const { return dir_ / "prefs.db"; }
    int sink_ = 0;
    std::vector<std::string> warnings_;
};

TEST_F(CorruptStoreTest, FileThatIsNotADatabaseIsMovedAsideWithOneWarning) {
    const std::string garbage(5000, 'G');
    writeAll(file(), garbage);

    auto store = PreferencesStore::open(file());

    const auto copies = corruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(),
                                 std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
        << copies[0];
    EXPECT_EQ(readAll(copies[0]), garbage) << "the corrupt file must be kept as it was";
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_THAT(warnings_[0], testing::HasSubstr(file().string()));
    EXPECT_THAT(warnings_[0], testing::HasSubstr(copies[0].string()));

    // The fresh store works and keeps what it is given.
    EXPECT_FALSE(store->hasKey("Coin"));
    store->setString("Coin", "abc");
    store.reset();
    EXPECT_EQ(PreferencesStore::open(file())->getString("Coin"), "abc");
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(CorruptStoreTest, DamagedPagesFailTheIntegrityCheckAndAreMovedAside) {
    {
        auto store = PreferencesStore::open(file());
        for (int i = 0; i < 400; ++i) {
            store->setString("key-" + std::to_string(i), std::string(40, 'a' + i % 26));
        }
    }
    std::string bytes = readAll(file());
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Keep the header page, scramble the next one.
    for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(i * 37);
    writeAll(file(), bytes);

    auto store = PreferencesStore::open(file());
    ASSERT_EQ(corruptCopies().size(), 1u);
    EXPECT_EQ(readAll(corruptCopies()[0]), bytes);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(CorruptStoreTest, SecondCorruptionInTheSameSecondKeepsBothCopies) {
    writeAll(file(), std::string(3000, 'A'));
    PreferencesStore::open(file());
    writeAll(file(), std::string(3000, 'B'));
    PreferencesStore::open(file());
    const auto copies = corruptCopies();
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {readAll(copies[0]), readAll(copies[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], std::string(3000, 'A'));
    EXPECT_EQ(contents[1], std::string(3000, 'B'));
    EXPECT_EQ(warnings_.size(), 2u);
}

TEST_F(CorruptStoreTest, ReadOnlyOpenOfACorruptFileThrowsAndLeavesItAlone) {
    writeAll(file(), std::string(5000, 'G'));
    try {
        PreferencesStore::openReadOnly(file());
        ADD_FAILURE() << "opened a corrupt file";
    } catch (const PrefsError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(file().string()));
    }
    EXPECT_TRUE(corruptCopies().empty());
    EXPECT_EQ(readAll(file()), std::string(5000, 'G'));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(CorruptStoreTest, DirectoryThatCannotBeCreatedIsAnErrorNamingIt) {
    writeAll(dir_ / "blocker", "a file where a directory should be");
    const fs::path path = dir_ / "blocker" / "pondrel" / "prefs.db";
    try {
        PreferencesStore::open(path);
        ADD_FAILURE() << "opened a store under a file";
    } catch (const PrefsError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr((dir_ / "blocker" / "pondrel").string()));
    }
}

TEST_F(CorruptStoreTest, PathThatIsADirectoryIsAnErrorNamingIt) {
    fs::create_directories(file());
    try {
        PreferencesStore::open(file());
        ADD_FAILURE() << "opened a directory as a store";
    } catch (const PrefsError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(file().string()));
    }
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(CorruptStoreTest, DirectoryWithoutWritePermissionIsAnErrorNamingIt) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        PreferencesStore::open(locked / "prefs.db");
        ADD_FAILURE() << "opened a store in a read-only directory";
    } catch (const PrefsError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr((locked / "prefs.db").string()));
    }
    fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
