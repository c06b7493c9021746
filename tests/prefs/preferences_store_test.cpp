/*
 * Exercises the preferences store on real files, each test in its own temporary directory. A test
 * usually opens a store on file(), writes through it, and checks the outcome through the same
 * handle, a second handle or the files on disk. The read-only tests compare the directory before
 * and after a reader has come and gone, because a reader must leave no trace. Two of those fork a
 * child process, so that the files are in the state that another running or killed writer leaves
 * them in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/preferences_store.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferencesStore;
using engine::PrefsError;
using engine::PrefType;

class PreferencesStoreTest : public prefs_test::TempDirTest {
  protected:
    // The "data" directory does not exist when a test starts. PreferencesStore::open makes it, but
    // a test that puts a file here by hand has to create it first.
    fs::path file() const { return dir_ / "data" / "prefs.db"; }
    static long fileCount(const fs::path& dir) {
        // A default-constructed directory_iterator is the end position, so this counts direct
        // entries of any kind without descending. It throws when the directory does not exist.
        return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    }
};

TEST_F(PreferencesStoreTest, OpenCreatesTheFileAndItsParentDirectories) {
    // Two levels are missing, so creating just the immediate parent would not be enough.
    const fs::path deep = dir_ / "a" / "b" / "prefs.db";
    auto store = PreferencesStore::open(deep);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fs::is_regular_file(deep));
    EXPECT_EQ(store->path(), deep);
    EXPECT_FALSE(store->readOnly());
}

TEST_F(PreferencesStoreTest, MissingKeysReadAsDefaultsAndReadingStoresNothing) {
    auto store = PreferencesStore::open(file());
    EXPECT_EQ(store->getInt("isFirst", 1), 1);
    // A second default shows that the first miss stored nothing: had the 1 been written, this call
    // would return 1 instead of -7.
    EXPECT_EQ(store->getInt("isFirst", -7), -7);
    EXPECT_EQ(store->getString("name", "fallback"), "fallback");
    EXPECT_EQ(store->getString("name"), "");
    EXPECT_EQ(store->findInt("isFirst"), std::nullopt);
    EXPECT_EQ(store->findString("name"), std::nullopt);
    EXPECT_FALSE(store->hasKey("isFirst"));
    EXPECT_FALSE(store->hasKey("name"));
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(PreferencesStoreTest, ValuesRoundTripExactly) {
    auto store = PreferencesStore::open(file());
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 5};
    for (int value : ints) {
        store->setInt("n", value);
        // 12345 is not among the values, so a lost write cannot pass by returning the default.
        EXPECT_EQ(store->getInt("n", 12345), value);
    }
    // The length is given for the string with the NUL because the plain constructor would stop
    // after "nul"; with 10 the zero byte and "inside" belong to the value.
    const std::string strings[] = {"",
                                   "plain",
                                   "71HVQKCNdJabI5CR0t6OhA==",
                                   "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85",
                                   std::string("nul\0inside", 10),
                                   "it's \"quoted\"; DROP TABLE preferences; --",
                                   std::string(100000, 'x')};
    for (const std::string& value : strings) {
        store->setString("s", value);
        EXPECT_EQ(store->getString("s", "default"), value);
        // The optional must hold a value here, also for the empty string: stored-but-empty and
        // missing are different answers.
        EXPECT_EQ(store->findString("s"), value);
    }
    // Keys are data too: quotes and odd bytes are just part of the key.
    for (const char* key : {"", "a'b", "x\"; DELETE FROM preferences; --", "20", "\xd9\x84"}) {
        store->setInt(key, 9);
        EXPECT_EQ(store->getInt(key, 0), 9) << key;
    }
    // The last string from the loop above must still be whole after the odd keys were written. It
    // would be gone if the text of a key had run as a statement.
    EXPECT_EQ(store->getString("s"), std::string(100000, 'x'));
}

TEST_F(PreferencesStoreTest, OversizedKeysAndValuesAreRefusedNamingTheLimit) {
    auto store = PreferencesStore::open(file());
    // The limit is inclusive: exactly kMaxValueBytes is stored, and one byte more, further down,
    // is refused. The same holds for keys.
    const std::string atLimit(PreferencesStore::kMaxValueBytes, 'v');
    store->setString("big", atLimit);
    EXPECT_EQ(store->getString("big").size(), atLimit.size());
    // A key of exactly the limit is written, read back and deleted like any other.
    const std::string keyAtLimit(PreferencesStore::kMaxKeyBytes, 'k');
    store->setInt(keyAtLimit, 7);
    EXPECT_EQ(store->getInt(keyAtLimit, 0), 7);
    EXPECT_TRUE(store->hasKey(keyAtLimit));
    store->deleteKey(keyAtLimit);
    EXPECT_FALSE(store->hasKey(keyAtLimit));

    // One byte over each limit, the smallest input that has to fail.
    const std::string overValue(PreferencesStore::kMaxValueBytes + 1, 'v');
    const std::string overKey(PreferencesStore::kMaxKeyBytes + 1, 'k');
    using Write = std::function<void()>;
    // The lambdas hold references to the store and both long strings and run only in the loop
    // below, while those are still alive. The first one targets "big", which already has a value,
    // so a partial overwrite would show.
    const std::vector<std::pair<Write, std::string>> cases = {
        {[&] { store->setString("big", overValue); }, "over the limit of 1048576 bytes"},
        {[&] { store->setInt(overKey, 1); }, "keys are limited to 1024 bytes"},
        {[&] { store->setString(overKey, "x"); }, "keys are limited to 1024 bytes"},
    };
    for (const auto& [write, expected] : cases) {
        // Caught by hand because the message matters as well as the type: it must tell the caller
        // which limit was broken.
        try {
            write();
            ADD_FAILURE() << "no error for: " << expected;
        } catch (const PrefsError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(expected));
        }
    }
    // The refused write changed nothing; an oversized key simply is not there.
    EXPECT_EQ(store->getString("big").size(), atLimit.size());
    EXPECT_FALSE(store->hasKey(overKey));
    // Deleting with an oversized key returns quietly, although setInt with the same key throws. An
    // exception here would fail the test.
    store->deleteKey(overKey);
}

TEST_F(PreferencesStoreTest, ReadingTheOtherTypeGivesTheDefault) {
    auto store = PreferencesStore::open(file());
    // "12" would parse as a number, yet getInt gives 77: the store compares types and does not
    // convert.
    store->setString("Coin", "12");
    store->setInt("SkinId", 3);
    EXPECT_EQ(store->getInt("Coin", 77), 77);
    EXPECT_EQ(store->findInt("Coin"), std::nullopt);
    EXPECT_EQ(store->getString("SkinId", "none"), "none");
    EXPECT_EQ(store->getString("SkinId"), "");
    EXPECT_EQ(store->findString("SkinId"), std::nullopt);
    // hasKey ignores the type, so a key can be present while a typed read of it gives the default.
    EXPECT_TRUE(store->hasKey("Coin"));
    EXPECT_TRUE(store->hasKey("SkinId"));
}

TEST_F(PreferencesStoreTest, WritesOverwriteEitherTypeAndDeleteRemoves) {
    auto store = PreferencesStore::open(file());
    store->setInt("k", 1);
    store->setInt("k", 2);
    EXPECT_EQ(store->getInt("k", 0), 2);
    // A key holds one value of one type. Writing text replaces the number, so getInt falls back to
    // its default from here on, until setInt turns the key back.
    store->setString("k", "now text");
    EXPECT_EQ(store->getInt("k", -1), -1);
    EXPECT_EQ(store->getString("k"), "now text");
    store->setInt("k", 4);
    EXPECT_EQ(store->getString("k", "d"), "d");
    EXPECT_EQ(store->getInt("k", 0), 4);
    store->deleteKey("k");
    EXPECT_FALSE(store->hasKey("k"));
    EXPECT_EQ(store->getInt("k", 8), 8);
    EXPECT_NO_THROW(store->deleteKey("k"));
    EXPECT_NO_THROW(store->deleteKey("never-there"));
    // The key changed type twice before it was deleted. An empty list shows that no value of the
    // former type was left behind under it.
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(PreferencesStoreTest, EntriesListEveryValueSortedByKey) {
    auto store = PreferencesStore::open(file());
    store->setString("b", "two");
    store->setInt("a", 1);
    // The order is by byte value, not alphabetical without case: 'C' (0x43) sorts before 'a'
    // (0x61), and "a" before "a2" because it is a prefix of it.
    store->setInt("C", -3);
    store->setString("a2", "");
    store->setInt("gone", 0);
    store->deleteKey("gone");
    const auto entries = store->entries();
    // Fatal on a mismatch, since the indexing below would otherwise run past the end.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "C");
    EXPECT_EQ(entries[0].type, PrefType::Int);
    EXPECT_EQ(entries[0].intValue, -3);
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].intValue, 1);
    EXPECT_EQ(entries[2].key, "a2");
    EXPECT_EQ(entries[2].type, PrefType::String);
    EXPECT_EQ(entries[2].stringValue, "");
    EXPECT_EQ(entries[3].key, "b");
    EXPECT_EQ(entries[3].type, PrefType::String);
    EXPECT_EQ(entries[3].stringValue, "two");
}

TEST_F(PreferencesStoreTest, ValuesSurviveClosingAndReopening) {
    {
        // The inner scope destroys this store before the next one opens, so the values can only
        // come from the file.
        auto store = PreferencesStore::open(file());
        store->setInt("BestScore", 42);
        store->setString("Coin", "abc==");
        store->save();
    }
    auto store = PreferencesStore::open(file());
    EXPECT_EQ(store->getInt("BestScore", 0), 42);
    EXPECT_EQ(store->getString("Coin"), "abc==");
}

TEST_F(PreferencesStoreTest, SecondStoreOnTheSameFileSeesWritesAtOnce) {
    auto first = PreferencesStore::open(file());
    auto second = PreferencesStore::open(file());
    first->setInt("shared", 5);
    // The second handle was opened before the write and reads it with no save() or reopening, so a
    // handle may not answer from a copy it took when it opened.
    EXPECT_EQ(second->getInt("shared", 0), 5);
    second->setString("shared", "five");
    EXPECT_EQ(first->getString("shared"), "five");
}

TEST_F(PreferencesStoreTest, ReadOnlyOpenOfAMissingFileGivesNullAndCreatesNothing) {
    // Here the parent directory is missing too; in the next call only the file is. Neither attempt
    // may create anything, which the empty directory confirms.
    EXPECT_EQ(PreferencesStore::openReadOnly(dir_ / "none" / "prefs.db"), nullptr);
    EXPECT_EQ(PreferencesStore::openReadOnly(dir_ / "prefs.db"), nullptr);
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PreferencesStoreTest, ReadOnlyOpenReadsButRefusesWrites) {
    {
        auto store = PreferencesStore::open(file());
        store->setInt("isFirst", 0);
        store->setString("Coin", "x");
    }
    // Taken once the writer has closed and before the reader opens, so that a difference at the
    // end can only come from the reader.
    const auto before = fileCount(file().parent_path());
    auto reader = PreferencesStore::openReadOnly(file());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->readOnly());
    // The default differs from the stored 0, so this result proves the value was read.
    EXPECT_EQ(reader->getInt("isFirst", 1), 0);
    EXPECT_EQ(reader->getString("Coin"), "x");
    ASSERT_EQ(reader->entries().size(), 2u);
    EXPECT_THROW(reader->setInt("isFirst", 1), PrefsError);
    EXPECT_THROW(reader->setString("Coin", "y"), PrefsError);
    EXPECT_THROW(reader->deleteKey("Coin"), PrefsError);
    // Saving a reader is accepted and does nothing harmful, so shared code may call save() without
    // asking for readOnly() first.
    EXPECT_NO_THROW(reader->save());
    EXPECT_EQ(reader->getInt("isFirst", 1), 0);
    // The reader is closed before the count, which therefore covers what it leaves behind and not
    // what it holds while open.
    reader.reset();
    EXPECT_EQ(fileCount(file().parent_path()), before) << "the read-only open left files behind";
}

TEST_F(PreferencesStoreTest, ReadOnlyOpenSeesWhatARunningWriterCommitted) {
    auto writer = PreferencesStore::open(file());
    writer->setInt("live", 1);
    auto reader = PreferencesStore::openReadOnly(file());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getInt("live", 0), 1);
    // The reader is already open at this point, so it must pick up later commits too and not just
    // those made before it opened.
    writer->setInt("live", 2);
    EXPECT_EQ(reader->getInt("live", 0), 2);
}

TEST_F(PreferencesStoreTest, ReadOnlyOpenOfAnEmptyFileReadsAsEmpty) {
    fs::create_directories(file().parent_path());
    {
        // Leaves a file of zero bytes. Unlike a missing file, which gives null, it has to open as
        // a store without entries.
        std::FILE* f = std::fopen(file().c_str(), "w");
        std::fclose(f);
    }
    auto reader = PreferencesStore::openReadOnly(file());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->entries().empty());
    EXPECT_EQ(reader->getInt("x", 3), 3);
}

std::string bytesOf(const fs::path& file) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes and modification time of each of the store's files.
std::map<std::string, std::pair<std::string, fs::file_time_type>> storeFiles(const fs::path& file) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> found;
    // The suffix is appended to the full name, as in "prefs.db-wal". Files that do not exist are
    // left out of the map, so comparing two maps also detects a file that appeared or vanished.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = file.string() + suffix;
        if (fs::exists(path)) found[suffix] = {bytesOf(path), fs::last_write_time(path)};
    }
    return found;
}

TEST_F(PreferencesStoreTest, ReadOnlyOpenBesideARunningWriterChangesNoFile) {
    // The writer is another process, as the game is when the support tool reads its store.
    int toParent[2], toChild[2];
    // The child sends a byte on toParent once its writes are done and then blocks on toChild,
    // which keeps its store open for as long as the parent needs it.
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const fs::path path = file();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child reports through its exit code: 3 for an exception, 4 or 5 for a failed pipe.
        // It has to leave through _exit, because returning would run the test's teardown and
        // delete the directory the parent is using.
        int code = 0;
        try {
            auto store = PreferencesStore::open(path);
            // Keys k0 to k49 and then "Coin" make the 51 entries the reader counts below.
            for (int i = 0; i < 50; ++i) store->setInt("k" + std::to_string(i), i);
            store->setString("Coin", "abc");
            char c = 'r';
            if (::write(toParent[1], &c, 1) != 1) code = 4;
            if (::read(toChild[0], &c, 1) != 1) code = 5;
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    const auto before = storeFiles(path);
    ASSERT_EQ(before.size(), 3u) << "the writer keeps its journal and index open";
    {
        // The scope closes the reader before the second snapshot, so closing is held to the same
        // rule as opening and reading.
        auto reader = PreferencesStore::openReadOnly(path);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->getInt("k49", 0), 49);
        EXPECT_EQ(reader->getString("Coin"), "abc");
        EXPECT_EQ(reader->entries().size(), 51u);
    }
    EXPECT_TRUE(storeFiles(path) == before) << "a file of the store changed";
    // The child is released after the second snapshot, since closing its store may change the very
    // files being compared.
    ASSERT_EQ(::write(toChild[1], "q", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(PreferencesStoreTest, ReadOnlyOpenReadsAJournalLeftWithoutItsIndex) {
    const fs::path path = file();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The kill leaves no chance for a destructor to run, so the store is never closed properly
        // and its last write stays in the journal.
        auto store = PreferencesStore::open(path);
        store->setInt("Heart", 3);
        ::raise(SIGKILL);  // dies with the journal holding the write
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(fs::exists(path.string() + "-wal"));
    // Without the index the reader has to work from the journal alone, and may not rebuild the
    // index on disk.
    fs::remove(path.string() + "-shm");
    const auto before = storeFiles(path);
    EXPECT_EQ(PreferencesStore::openReadOnly(path)->getInt("Heart", 0), 3);
    EXPECT_TRUE(storeFiles(path) == before);
    // storeFiles looks at three known names, so the count is what catches a file made under
    // another name.
    EXPECT_EQ(fileCount(path.parent_path()), 3)
        << "no index was made beside the store, its journal and its backup copy";
}

TEST_F(PreferencesStoreTest, ReadOnlyOpenOfSomethingElseThanAFileIsAnError) {
    // Makes a directory under the store's own name. The path exists, so the answer is an error
    // naming it, not the null given for a missing file.
    fs::create_directories(file());
    try {
        PreferencesStore::openReadOnly(file());
        ADD_FAILURE() << "read a directory as a store";
    } catch (const PrefsError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr(file().string()));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("not a regular file"));
    }
}

}  // namespace
