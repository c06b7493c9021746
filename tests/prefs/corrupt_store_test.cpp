/*
 * Checks what PreferencesStore does with a path it cannot use as a store: garbage bytes, damaged
 * pages, databases with another layout, and places where no file can be made. Most tests plant a
 * bad file at file(), open it, then compare three things: the copies moved aside in the directory,
 * the warnings logged, and the values in the store that results. A writable open is expected to
 * move the bad file aside and start a new store with what can be read, while a read-only open must
 * throw and change nothing. Stores have to be closed before their file is read or overwritten as
 * raw bytes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

using prefs_test::readAll;
using prefs_test::writeAll;

class CorruptStoreTest : public prefs_test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        engine::Log::setStderrEnabled(false);
        // The callback holds a pointer to this fixture and appends to warnings_, so TearDown has
        // to remove the sink before the fixture is destroyed. Lines of other levels are dropped,
        // which lets tests count warnings exactly.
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
        // Directory iteration has no defined order. Sorting by path gives tests that index into
        // the result a fixed order.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path file() const { return dir_ / "prefs.db"; }
    int sink_ = 0;
    std::vector<std::string> warnings_;
};

TEST_F(CorruptStoreTest, FileThatIsNotADatabaseIsMovedAsideWithOneWarning) {
    // An SQLite file starts with a fixed header text, so 5000 times 'G' cannot pass for a
    // database.
    const std::string garbage(5000, 'G');
    writeAll(file(), garbage);

    auto store = PreferencesStore::open(file());

    const auto copies = corruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    // regex_match must cover the whole name, so anything after the eight-digit and six-digit
    // groups would fail. A name such as prefs.db.corrupt-20260101-000000 fits.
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
    // Closing the store first makes the next open read the value from disk.
    store.reset();
    EXPECT_EQ(PreferencesStore::open(file())->getString("Coin"), "abc");
    // The list was not cleared, so a count still at 1 shows that the second open accepted the
    // fresh store without complaint.
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(CorruptStoreTest, DamagedPagesFailTheIntegrityCheckAndAreMovedAside) {
    {
        // The inner block closes the store, so readAll below sees the finished file.
        auto store = PreferencesStore::open(file());
        for (int i = 0; i < 400; ++i) {
            store->setString("key-" + std::to_string(i), std::string(40, 'a' + i % 26));
        }
    }
    std::string bytes = readAll(file());
    // 400 values of 40 characters make 16,000 bytes before keys and overhead, which is above the
    // 12,288 required. This ensures that the page scrambled below exists.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Keep the header page, scramble the next one.
    for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(i * 37);
    // At offset 4096 the pattern gives 4096 * 37, a multiple of 256, so the page's first byte
    // becomes 0, which is no valid b-tree page type. The header page stays intact, so the file
    // still looks like a database at first sight.
    writeAll(file(), bytes);

    auto store = PreferencesStore::open(file());
    ASSERT_EQ(corruptCopies().size(), 1u);
    EXPECT_EQ(readAll(corruptCopies()[0]), bytes);
    EXPECT_EQ(warnings_.size(), 1u);
    // With this page gone none of the 400 values is expected back, unlike the later test that
    // damages a single leaf.
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(CorruptStoreTest, SecondCorruptionInTheSameSecondKeepsBothCopies) {
    writeAll(file(), std::string(3000, 'A'));
    // The returned store is a temporary that is destroyed at the end of the statement, so the file
    // is closed before it is overwritten.
    PreferencesStore::open(file());
    writeAll(file(), std::string(3000, 'B'));
    PreferencesStore::open(file());
    const auto copies = corruptCopies();
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {readAll(copies[0]), readAll(copies[1])};
    // Contents are sorted because the test does not fix which of the two names holds which file.
    // The check also holds if the clock moves to the next second between the opens.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], std::string(3000, 'A'));
    EXPECT_EQ(contents[1], std::string(3000, 'B'));
    EXPECT_EQ(warnings_.size(), 2u);
}

TEST_F(CorruptStoreTest, ReadOnlyOpenOfACorruptFileThrowsAndLeavesItAlone) {
    writeAll(file(), std::string(5000, 'G'));
    try {
        PreferencesStore::openReadOnly(file());
        // ADD_FAILURE records the failure and by default runs on, so the checks after the try
        // block still execute. An exception of another type is not caught here and fails the test.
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
        // The message must contain the directory that could not be made. A message with the full
        // database path would match as well, since that path begins with the directory.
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
    // A directory at the store's path must stay where it is and not be moved aside like a corrupt
    // file.
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(CorruptStoreTest, DirectoryWithoutWritePermissionIsAnErrorNamingIt) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    // Read and execute allow the directory to be listed and entered, but no file can be created in
    // it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        PreferencesStore::open(locked / "prefs.db");
        ADD_FAILURE() << "opened a store in a read-only directory";
    } catch (const PrefsError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr((locked / "prefs.db").string()));
    }
    // Entries of a directory without write permission cannot be deleted, so the rights are given
    // back before cleanup.
    fs::permissions(locked, fs::perms::owner_all);
}

// A database file made outside this game, from SQL.
void makeDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // sqlite3_exec runs all statements in the string, so one layout may hold several. A failed
    // ASSERT leaves just this helper, and the calling test goes on, already marked as failed.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(CorruptStoreTest, AFileThatIsNotAStoreOfThisGameIsMovedAsideUntouched) {
    // Each entry misses the expected layout in its own way: no type column, a key column with
    // another name, a key that is not the primary key, another table altogether, or an additional
    // table. Neighbouring literals join, so these seven literals form five entries, and a comma
    // between two halves would turn the second into a layout of its own.
    const char* layouts[] = {
        // The preferences table of another program, without a type column.
        "CREATE TABLE preferences (key TEXT PRIMARY KEY, value);"
        "INSERT INTO preferences VALUES ('Coin', 'abc');",
        "CREATE TABLE preferences (k TEXT PRIMARY KEY, type TEXT, value);",
        "CREATE TABLE preferences (key TEXT, type TEXT, value);",
        "CREATE TABLE users (name TEXT);",
        "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, type TEXT, value) WITHOUT ROWID;"
        "CREATE TABLE extra (x);",
    };
    for (const char* sql : layouts) {
        // Every layout starts with an empty directory and an empty warning list, so the counts of
        // exactly one below apply to this layout alone.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        warnings_.clear();
        makeDatabase(file(), sql);
        const std::string before = readAll(file());

        // Read-only opening refuses it and leaves it as it is.
        try {
            // The read-only open has to come first, because the writable open below moves the file
            // away.
            PreferencesStore::openReadOnly(file());
            ADD_FAILURE() << "read a foreign file: " << sql;
        } catch (const PrefsError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("not a preferences store of this game"));
        }
        EXPECT_EQ(readAll(file()), before);

        auto store = PreferencesStore::open(file());
        const auto copies = corruptCopies();
        ASSERT_EQ(copies.size(), 1u) << sql;
        // Moved before anything was changed: still the same bytes, still not a WAL file.
        EXPECT_EQ(readAll(copies[0]), before) << sql;
        EXPECT_FALSE(fs::exists(copies[0].string() + "-wal"));
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_THAT(warnings_[0], testing::HasSubstr("not a preferences store of this game"));
        EXPECT_TRUE(store->entries().empty()) << "none of these holds values of ours";
        store->setInt("Heart", 2);
        EXPECT_EQ(store->getInt("Heart", 0), 2);
    }
}

TEST_F(CorruptStoreTest, MovingAsideKeepsTheValuesThatCanStillBeRead) {
    constexpr int kValues = 2000;
    {
        auto store = PreferencesStore::open(file());
        store->transaction([&] {
            for (int i = 0; i < kValues; ++i) {
                char key[16];
                // Five digits give every key the same width, so key order equals number order and
                // the digits can be cut out again later. The key takes 9 characters plus the
                // terminator, within the 16 available.
                std::snprintf(key, sizeof key, "key-%05d", i);
                if (i % 2) {
                    store->setInt(key, i);
                } else {
                    store->setString(key, std::string(40, static_cast<char>('a' + i % 26)));
                }
            }
        });
    }
    std::string bytes = readAll(file());
    constexpr std::size_t kPage = 4096;
    const std::size_t pages = bytes.size() / kPage;
    ASSERT_GT(pages, 10u);
    // Scramble one leaf page in the middle (0x0A: a leaf of the key tree).
    std::size_t damaged = 0;
    // The search stops at the first match, and 0 can stand for "none found" because more than 10
    // pages means it starts at page 5 or later.
    for (std::size_t p = pages / 2; p < pages && !damaged; ++p) {
        if (static_cast<unsigned char>(bytes[p * kPage]) == 0x0A) damaged = p;
    }
    ASSERT_NE(damaged, 0u);
    for (std::size_t i = damaged * kPage; i < (damaged + 1) * kPage; ++i) {
        // The index is a multiple of 256 at the start of a page, so the type byte 0x0A becomes 0
        // and the page can no longer be read as a leaf.
        bytes[i] = static_cast<char>(i * 37);
    }
    writeAll(file(), bytes);

    auto store = PreferencesStore::open(file());
    ASSERT_EQ(corruptCopies().size(), 1u);
    EXPECT_EQ(readAll(corruptCopies()[0]), bytes);
    const auto entries = store->entries();
    // The bounds are 1800 and 2000: something must be lost, but less than a tenth.
    EXPECT_GT(entries.size(), kValues * 9u / 10) << "one page lost, not the whole store";
    EXPECT_LT(entries.size(), static_cast<std::size_t>(kValues));
    for (const auto& entry : entries) {
        // Skips "key-", so "key-00123" gives 123. The number tells which type and value the loop
        // above wrote, so a salvaged value that was altered or swapped is noticed.
        const int i = std::stoi(entry.key.substr(4));
        if (i % 2) {
            EXPECT_EQ(store->getInt(entry.key, -1), i) << entry.key;
        } else {
            EXPECT_EQ(store->getString(entry.key), std::string(40, static_cast<char>('a' + i % 26)))
                << entry.key;
        }
    }
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_THAT(warnings_[0],
                testing::HasSubstr("with the " + std::to_string(entries.size()) +
                                   " values that could still be read (an unknown number lost: "
                                   "part of the file could not be read)"));
    // The kept values are in the new store for good.
    store.reset();
    EXPECT_EQ(PreferencesStore::open(file())->entries().size(), entries.size());
}

// The table is created with three columns and filled, then its stored definition is edited to
// claim a fourth column x. The text 'NOT NULL)' occurs once in that definition, after value, so
// replace touches nothing else.
TEST_F(CorruptStoreTest, InvalidRowsAreCountedAsLost) {
    // Close to our layout (one column too many, so it is moved aside), with rows of wrong
    // types and out of range beside two good ones.
    makeDatabase(file(),
                 "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                 "value NOT NULL) WITHOUT ROWID;"
                 "INSERT INTO preferences VALUES ('Coin', 'string', 'abc'), ('Heart', 'int', 4),"
                 "('big', 'int', 99999999999), ('odd', 'float', 1.5), ('mixed', 'int', 'x');"
                 "PRAGMA writable_schema=ON;"
                 "UPDATE sqlite_schema SET sql = replace(sql, 'NOT NULL)', 'NOT NULL, x)') "
                 "WHERE name = 'preferences';");
    auto store = PreferencesStore::open(file());
    ASSERT_EQ(corruptCopies().size(), 1u);
    EXPECT_EQ(store->getString("Coin"), "abc");
    EXPECT_EQ(store->getInt("Heart", 0), 4);
    EXPECT_EQ(store->entries().size(), 2u);
    ASSERT_EQ(warnings_.size(), 1u);
    // Five rows went in. 'big' exceeds the int maximum of 2147483647, 'odd' has the type float and
    // 'mixed' holds text under int, which leaves 2 kept and 3 lost.
    EXPECT_THAT(warnings_[0], testing::HasSubstr("the 2 values that could still be read (3 lost)"));
}

TEST_F(CorruptStoreTest, MovedAsideFilesAreListedWithTheirTime) {
    EXPECT_TRUE(PreferencesStore::movedAside(file()).empty());
    writeAll(file(), std::string(3000, 'A'));
    PreferencesStore::open(file());
    writeAll(file(), std::string(3000, 'B'));
    PreferencesStore::open(file());
    // A copy that belongs to another database in the same directory must not be listed for
    // prefs.db.
    writeAll(dir_ / "other.db.corrupt-20260101-000000", "not ours");
    const auto listed = PreferencesStore::movedAside(file());
    ASSERT_EQ(listed.size(), 2u);
    const auto copies = corruptCopies();  // sorted: other.db first
    ASSERT_EQ(copies.size(), 3u);
    // copies[0] is the foreign file, so the two listed entries must match copies[1] and copies[2],
    // in name order.
    EXPECT_EQ(listed[0].file, copies[1]);
    EXPECT_EQ(listed[1].file, copies[2]);
    for (const auto& moved : listed) {
        EXPECT_TRUE(
            std::regex_match(moved.movedAt, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")))
            << moved.movedAt;
    }
}

}  // namespace
