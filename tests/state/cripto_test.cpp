/*
 * Exercises the AES text cipher used for stored balances, and the parsing and checking of its
 * salt. EncryptText and DecryptText take the passphrase from PlayerPrefs and the salt from
 * configureSalt, and carry the result as Base64. The salt and the switch for cached key derivation
 * are static and outlive a test, so tests that change them put them back. The last two groups run
 * without the fixture and depend on that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/config/game_settings.h"
#include "game/state/cipher_salt_check.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"
#include "state_fixture.h"

namespace {

using engine::CryptoError;
using engine::PlayerPrefs;
using game::Constant;
using game::Cripto;

class CriptoTest : public state_test::StateTest {};

// The second check pins the whole scheme: a change in derivation, padding or encoding would give
// another text and make balances already stored unreadable.
TEST_F(CriptoTest, DefaultCoinIsTenUnderTheSettingsSalt) {
    EXPECT_EQ(Cripto::DecryptText(Constant::MyStatics::DefualtCoin), "10");
    EXPECT_EQ(Cripto::EncryptText(Constant::MyStatics::FirstCoin),
              Constant::MyStatics::DefualtCoin);
}

TEST_F(CriptoTest, RoundTripsAnyText) {
    const std::string texts[] = {
        "",
        "0",
        "10",
        "-1",
        "2147483647",
        "-2147483648",
        "12345678901",
        "سلام دنیا",
        std::string("a\0b", 3),
        std::string(100, 'z'),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(Cripto::DecryptText(Cripto::EncryptText(text)), text) << text;
    }
}

// Padding adds 1 to 16 bytes, so n bytes become n / 16 + 1 blocks, and Base64 turns every 3 bytes,
// rounded up, into 4 characters. A 31-byte text fills 2 blocks, 32 bytes and so 44 characters; a
// 32-byte text needs 3 blocks, 48 bytes and so 64.
TEST_F(CriptoTest, CipherTextLengthFollowsWholeBlocks) {
    struct Case {
        std::string text;
        std::size_t base64Length;
    };
    const Case cases[] = {
        {"", 24},  // one block of padding
        {"7", 24},
        {"-2147483648", 24},      // the longest balance: 11 characters
        {"123456789012345", 24},  // 15 bytes
        {"سلام12345678", 44},     // 16 UTF-8 bytes: a full block of padding follows
        {std::string(31, 'x'), 44},
        {std::string(32, 'x'), 64},
    };
    for (const Case& c : cases) {
        const std::string cipher = Cripto::EncryptText(c.text);
        EXPECT_EQ(cipher.size(), c.base64Length) << c.text;
    }
    // One block is 16 bytes: five groups of 3 give 20 characters, the last byte gives 2 more, and
    // "==" fills up the group.
    const std::string balance = Cripto::EncryptText("150");
    EXPECT_EQ(balance.substr(22), "==");
}

// With the cache off the key is derived anew, so the match cannot come from a remembered one.
// Nothing random goes into the result: equal texts give equal ciphers.
TEST_F(CriptoTest, EncryptionIsDeterministicAcrossARestart) {
    const std::string first = Cripto::EncryptText("42");
    EXPECT_EQ(Cripto::EncryptText("42"), first);
    reopen();
    Cripto::setDerivationCacheEnabled(false);
    EXPECT_EQ(Cripto::EncryptText("42"), first);
    Cripto::setDerivationCacheEnabled(true);
    EXPECT_NE(Cripto::EncryptText("43"), first);
}

// Looking up the passphrase must not store a default for it, since the cipher runs on every
// balance read.
TEST_F(CriptoTest, EncryptTextLeavesThePassphraseKeyAbsent) {
    Cripto::EncryptText("10");
    Cripto::DecryptText(Cripto::EncryptText("7"));
    EXPECT_FALSE(PlayerPrefs::hasKey(Constant::SharePreferences::VANTOR_LICENSE));
    EXPECT_TRUE(store().entries().empty());
}

// Base64 is checked first and the block size second, and the message tells which failed. The empty
// input is valid Base64 but holds no block at all; "AAAA" decodes to 3 bytes.
TEST_F(CriptoTest, DecryptRejectsBadInput) {
    struct Case {
        std::string input;
        const char* why;
    };
    const Case cases[] = {
        {"abc", "Base64"},
        {"71HVQKCNdJabI5CR0t6OhA=", "Base64"},
        {"71HVQKCNdJabI5CR 0t6OhA==", "Base64"},
        {"", "16-byte blocks"},
        {"AAAA", "16-byte blocks"},
        {std::string(27, 'A') + "=", "16-byte blocks"},  // 20 bytes
    };
    for (const Case& c : cases) {
        try {
            Cripto::DecryptText(c.input);
            ADD_FAILURE() << "decrypted \"" << c.input << "\"";
        } catch (const CryptoError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.why)) << c.input;
        }
    }
}

// A wrong key shows up as garbled padding. About one garbled value in 256 would end in valid
// padding by chance, but salt, passphrases and text are fixed here, so the outcome is the same on
// every run.
TEST_F(CriptoTest, ValueUnderAnotherPassphraseFailsOnPadding) {
    PlayerPrefs::setString(Constant::SharePreferences::VANTOR_LICENSE, "another passphrase");
    const std::string foreign = Cripto::EncryptText("10");
    EXPECT_NE(foreign, Constant::MyStatics::DefualtCoin);
    PlayerPrefs::deleteKey(Constant::SharePreferences::VANTOR_LICENSE);
    try {
        Cripto::DecryptText(foreign);
        ADD_FAILURE() << "decrypted a value of another passphrase";
    } catch (const CryptoError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("padding"));
    }
}

// The passphrase may change between two calls, so a cached key must not be used for a passphrase
// it was not derived from. The literal pins the result for this passphrase.
TEST_F(CriptoTest, ChangedPassphraseIsUsedAtOnce) {
    const std::string underEmpty = Cripto::EncryptText("10");
    PlayerPrefs::setString(Constant::SharePreferences::VANTOR_LICENSE, "pondrel");
    const std::string underOther = Cripto::EncryptText("10");
    EXPECT_EQ(underOther, "qavlhZdRC6xHNs5Ay3b1gA==");
    EXPECT_EQ(Cripto::DecryptText(underOther), "10");
    PlayerPrefs::deleteKey(Constant::SharePreferences::VANTOR_LICENSE);
    EXPECT_EQ(Cripto::EncryptText("10"), underEmpty);
}

TEST_F(CriptoTest, CachedAndFreshDerivationsAgree) {
    const engine::Bytes password = engine::sha256(engine::bytesOf("x"));
    const engine::Bytes plain = engine::bytesOf("balance 99");
    const engine::Bytes cached = Cripto::AES_Encrypt(plain, password);
    Cripto::setDerivationCacheEnabled(false);
    EXPECT_EQ(Cripto::AES_Encrypt(plain, password), cached);
    EXPECT_EQ(Cripto::AES_Decrypt(cached, password), plain);
    Cripto::setDerivationCacheEnabled(true);
    EXPECT_EQ(Cripto::AES_Decrypt(cached, password), plain);
}

// The same rule for the salt: a key derived under the old one must not be used after
// configureSalt.
TEST_F(CriptoTest, ChangedSaltIsUsedAtOnce) {
    const std::string underSettings = Cripto::EncryptText("10");
    Cripto::configureSalt({8, 7, 6, 5, 4, 3, 2, 1});
    EXPECT_NE(Cripto::EncryptText("10"), underSettings);
    EXPECT_THROW(Cripto::DecryptText(underSettings), CryptoError);
    Cripto::configureSalt(state_test::kSettingsSalt);
    EXPECT_EQ(Cripto::EncryptText("10"), underSettings);
}

TEST(CriptoSalt, ParsesExactlySixteenHexDigits) {
    EXPECT_EQ(Cripto::parseSalt("0102030405060708"), state_test::kSettingsSalt);
    EXPECT_EQ(Cripto::parseSalt("A0b1C2d3E4f5a6B7"),
              (Cripto::Salt{0xa0, 0xb1, 0xc2, 0xd3, 0xe4, 0xf5, 0xa6, 0xb7}));
    // The last four have exactly 16 characters, so a length check alone would let them through;
    // each contains one that is not a hex digit. The message must quote the rejected text as well
    // as the field.
    for (const char* bad : {"", "010203040506070", "010203040506070809", "01020304050607g8",
                            " 102030405060708", "0x02030405060708", "01020304-5060708"}) {
        try {
            Cripto::parseSalt(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const CryptoError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("cipherSalt")) << bad;
            EXPECT_THAT(e.what(), testing::HasSubstr(bad));
        }
    }
}

}  // namespace

namespace {

// Loads the real settings file, so a salt edited there without new constants fails here.
TEST(CipherSaltCheck, TheShippedSaltDecryptsTheStartingBalance) {
    const auto settings = game::GameSettings::load(game::GameSettings::defaultPath());
    game::Cripto::configureSalt(settings.cipherSalt);
    EXPECT_NO_THROW(game::checkCipherSalt());
}

// The same bytes in reverse order are well formed, so parseSalt accepts them and only the trial
// decryption can tell. The usual salt goes back at the end because no fixture resets it.
TEST(CipherSaltCheck, AnotherSaltIsRefusedNamingTheFileAndField) {
    game::Cripto::configureSalt(game::Cripto::parseSalt("0807060504030201"));
    try {
        game::checkCipherSalt();
        ADD_FAILURE() << "a wrong salt was accepted";
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("assets/settings.json"), std::string::npos) << what;
        EXPECT_NE(what.find("cipherSalt"), std::string::npos) << what;
    }
    game::Cripto::configureSalt(game::Cripto::parseSalt("0102030405060708"));
}

}  // namespace
