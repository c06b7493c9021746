/*
 * Exercises the key-pair side of Cripto. toByte encrypts a text with RSA and writes the result to
 * PlayerPrefs as decimal bytes, leaving the same text in val; toArray reads such an entry and
 * decrypts it. The key field names the PEM file in the key directory that the fixture sets up. Log
 * lines are captured too, because the stored text is compared with what was logged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "game/state/cripto.h"
#include "state_fixture.h"

namespace {

using engine::CryptoError;
using engine::PlayerPrefs;
using game::Cripto;

class CriptoRsaTest : public state_test::StateTest {
  protected:
    // The sink's lambda holds this fixture's address, so TearDown takes it out before anything
    // else is dismantled.
    void SetUp() override {
        StateTest::SetUp();
        sink_ =
            engine::Log::addSink([this](const engine::LogLine& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        engine::Log::removeSink(sink_);
        StateTest::TearDown();
    }

    int sink_ = 0;
    std::vector<engine::LogLine> lines_;
};

TEST_F(CriptoRsaTest, FieldsStartWithTheirDefaults) {
    Cripto cripto;
    EXPECT_EQ(cripto.key, "key");
    EXPECT_EQ(cripto.val, "");
}

// An empty store key stops the call before the key pair is made: the default key field would have
// given keys/key.pem.
TEST_F(CriptoRsaTest, ToByteWithAnEmptyKeyWritesNothing) {
    Cripto cripto;
    cripto.toByte("x", "");
    EXPECT_TRUE(store().entries().empty());
    EXPECT_EQ(cripto.val, "");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "keys" / "key.pem"));
}

TEST_F(CriptoRsaTest, RoundTripsThroughTheStoreAsDecimalBytes) {
    Cripto cripto;
    cripto.toByte("secret سلام", "hidden");
    const std::string stored = PlayerPrefs::getString("hidden");
    EXPECT_EQ(stored, cripto.val);

    // 256 decimal bytes, ";" between them, none before the first or after the last.
    std::vector<std::string> parts;
    std::size_t start = 0;
    // For "12;7;255" the loop yields "12" and "7"; the text after the last separator is added
    // below it.
    for (std::size_t cut; (cut = stored.find(';', start)) != std::string::npos; start = cut + 1) {
        parts.push_back(stored.substr(start, cut - start));
    }
    parts.push_back(stored.substr(start));
    // An RSA result is as long as the modulus whatever the text's length, so 256 bytes means a
    // 2048-bit key.
    ASSERT_EQ(parts.size(), 256u);
    for (const std::string& part : parts) {
        ASSERT_FALSE(part.empty());
        EXPECT_TRUE(part == "0" || part[0] != '0') << "leading zero in " << part;
        EXPECT_LE(std::stoi(part), 255);
    }

    // The stored value is what the log line shows.
    ASSERT_FALSE(lines_.empty());
    EXPECT_EQ(lines_.back().text, stored);

    EXPECT_EQ(cripto.toArray("hidden"), "secret سلام");
    reopen();
    Cripto again;
    EXPECT_EQ(again.toArray("hidden"), "secret سلام");
}

// The mask 07777 takes in the set-id and sticky bits, so nothing but owner read and write may be
// set.
TEST_F(CriptoRsaTest, KeyPairFileIsPrivateToTheOwner) {
    Cripto cripto;
    cripto.key = "vault";
    cripto.toByte("x", "v");
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / "keys" / "vault.pem").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(CriptoRsaTest, ToArrayRejectsPartsThatAreNotDecimalBytes) {
    Cripto cripto;
    const char* bad[] = {"",    "1;;2", ";1",  "1;", "256",  "-1",
                         "1;x", " 1",   "1.5", "+7", "0x10", "1000"};
    for (const char* stored : bad) {
        PlayerPrefs::setString("bad", stored);
        EXPECT_THROW(cripto.toArray("bad"), CryptoError) << "\"" << stored << "\"";
    }
    EXPECT_THROW(cripto.toArray("missing"), CryptoError);
    PlayerPrefs::setInt("number", 12);
    EXPECT_THROW(cripto.toArray("number"), CryptoError);
}

// The first part plus 1 to 255 makes 256 parts. "007" passes the parser although toByte writes no
// leading zeros; the RSA-OAEP message proves that the failure came from decryption, not from
// parsing.
TEST_F(CriptoRsaTest, ToArrayOfWellFormedButForeignBytesFailsToDecrypt) {
    Cripto cripto;
    std::string stored = "007";
    for (int i = 1; i < 256; ++i) stored.append(";").append(std::to_string(i));
    PlayerPrefs::setString("foreign", stored);
    try {
        cripto.toArray("foreign");
        ADD_FAILURE() << "decrypted bytes that were never encrypted";
    } catch (const CryptoError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("RSA-OAEP"));
    }
}

// The key field becomes a file name, so a path in it could leave the key directory. The refusal
// must come before the store is written.
TEST_F(CriptoRsaTest, KeyNameThatIsNotAPlainWordIsRefused) {
    Cripto cripto;
    cripto.key = "../outside";
    EXPECT_THROW(cripto.toByte("x", "k"), CryptoError);
    EXPECT_FALSE(PlayerPrefs::hasKey("k"));
}

}  // namespace
