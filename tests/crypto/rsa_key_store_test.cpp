/*
 * Runs RsaKeyStore against a new temporary folder for each test. The first encryption under a name
 * makes a 2048-bit key and saves it as the name plus ".pem"; later calls, and other stores on the
 * same folder, use that file. The tests follow this path from creation through reuse, then check
 * the file's permissions and the input that must end in CryptoError. Test names of keys double as
 * file names, so several tests look at the folder directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/crypto/rsa_key_store.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::bytesOf;
using engine::CryptoError;
using engine::RsaKeyStore;

class RsaKeyStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-rsa"); }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the permission bits with setuid, setgid and sticky, without the file type: a regular
    // file's 0100600 becomes 0600. If stat fails, the test is marked failed and the zeroed struct
    // gives 0.
    static unsigned mode(const fs::path& file) {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
        return info.st_mode & 07777;
    }

    fs::path dir_;
};

TEST_F(RsaKeyStoreTest, RoundTripsThroughAKeyMadeOnFirstUse) {
    // The test does not make the "keys" folder, so the store has to. Building the store writes no
    // key yet, as the check two lines below shows.
    RsaKeyStore store(dir_ / "keys");
    const fs::path file = dir_ / "keys" / "key.pem";
    EXPECT_FALSE(fs::exists(file));
    const engine::Bytes cipher = store.encrypt("key", bytesOf("secret value"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(cipher.size(), 256u);  // one 2048-bit block
    EXPECT_EQ(store.decrypt("key", cipher), bytesOf("secret value"));
    // OAEP is randomised: the same text encrypts differently each time.
    EXPECT_NE(store.encrypt("key", bytesOf("secret value")), cipher);
}

TEST_F(RsaKeyStoreTest, KeyFileIsPrivateToTheOwnerWhateverTheUmask) {
    // With no mask, the file gets exactly the mode its creator asks for: a request for 0666 would
    // show as 0666, not be hidden as 0644 by a usual mask of 022. The mask belongs to the whole
    // process, so it is put back before the checks.
    const mode_t old = ::umask(0);
    RsaKeyStore store(dir_);
    store.encrypt("owner_only", bytesOf("x"));
    ::umask(old);
    EXPECT_EQ(mode(dir_ / "owner_only.pem"), 0600u);
    // Nothing but the key file is left behind (no temporary files).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(RsaKeyStoreTest, AnotherStoreOnTheSameDirectoryUsesTheSavedKey) {
    engine::Bytes cipher;
    {
        // This store is gone before the second one is built, so the key can reach the second
        // through the file alone.
        RsaKeyStore first(dir_);
        cipher = first.encrypt("shared-1", bytesOf("kept"));
    }
    ::chmod((dir_ / "shared-1.pem").c_str(), 0400);
    // The file is now read-only with mode 0400; loading it must neither rewrite it nor reset its
    // mode to 0600.
    RsaKeyStore second(dir_);
    EXPECT_EQ(second.decrypt("shared-1", cipher), bytesOf("kept"));
    EXPECT_EQ(mode(dir_ / "shared-1.pem"), 0400u) << "the key file's mode was changed";
}

TEST_F(RsaKeyStoreTest, KeysOfDifferentNamesAreDifferent) {
    RsaKeyStore store(dir_);
    const engine::Bytes cipher = store.encrypt("a", bytesOf("value"));
    EXPECT_THROW(store.decrypt("b", cipher), CryptoError);
}

TEST_F(RsaKeyStoreTest, RefusesKeyNamesThatAreNotPlainWords) {
    RsaKeyStore store(dir_);
    // A name becomes part of a path, so separators, dots, spaces, '~' and non-ASCII letters are
    // refused. Letters, digits, '_' and '-' do occur in the names other tests use.
    for (const char* name : {"", "../escape", "a/b", "a.b", "key name", "k\xc3\xa9y", ".", "~"}) {
        EXPECT_THROW(store.encrypt(name, bytesOf("x")), CryptoError) << name;
        // 256 bytes is the right size for one block, so the length gives no cause for the error.
        EXPECT_THROW(store.decrypt(name, engine::Bytes(256)), CryptoError) << name;
    }
    // The refusal must come before a key is made, so no file appears.
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(RsaKeyStoreTest, DecryptOfDamagedCipherTextFails) {
    RsaKeyStore store(dir_);
    engine::Bytes cipher = store.encrypt("key", bytesOf("value"));
    // XOR with a non-zero value always changes the byte. The length stays 256, so this reaches the
    // decryption itself, while the 3-byte text below has the wrong size from the start.
    cipher[100] ^= 0x5a;
    EXPECT_THROW(store.decrypt("key", cipher), CryptoError);
    EXPECT_THROW(store.decrypt("key", engine::Bytes(3, 1)), CryptoError);
}

TEST_F(RsaKeyStoreTest, RejectsTextTooLongForOneOaepBlock) {
    RsaKeyStore store(dir_);
    // OAEP with SHA-1 uses two 20-byte hashes and 2 more bytes of the block: 256 - 40 - 2 = 214.
    EXPECT_NO_THROW(store.encrypt("key", engine::Bytes(214, 7)));
    EXPECT_THROW(store.encrypt("key", engine::Bytes(215, 7)), CryptoError);
}

TEST_F(RsaKeyStoreTest, UnreadableKeyFileIsAClearError) {
    fs::create_directories(dir_);
    {
        std::FILE* f = std::fopen((dir_ / "broken.pem").c_str(), "w");
        std::fputs("not a key", f);
        std::fclose(f);
    }
    // The file exists but holds no key. The store must report it by name and not put a new key in
    // its place, which would make everything encrypted under the old one unreadable.
    RsaKeyStore store(dir_);
    try {
        store.encrypt("broken", bytesOf("x"));
        ADD_FAILURE() << "used a broken key file";
    } catch (const CryptoError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.pem"), std::string::npos) << e.what();
    }
}

}  // namespace
