/*
 * Checks AES-256 in CBC mode through a published vector, round trips of random data and input that
 * has to be refused. The tests share one key and IV, decoded from hex before they run. Encryption
 * output is compared as hex or fed straight back into decryption, and failures are expected as
 * CryptoError. Where several causes could raise that error, the message is searched for the one
 * meant.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/crypto.h"
#include "hex.h"

namespace {

using crypto_test::fromHex;
using crypto_test::toHex;
using engine::Bytes;
using engine::CryptoError;

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
const Bytes kNistKey = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kNistIv = fromHex("000102030405060708090a0b0c0d0e0f");
const Bytes kNistPlain = fromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
// Kept as hex text, so a mismatch prints as readable digits.
const char* const kNistCipher =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

TEST(Aes256Cbc, MatchesNistVectorFollowedByAFullPaddingBlock) {
    const Bytes cipher = engine::aes256CbcEncrypt(kNistPlain, kNistKey, kNistIv);
    // The plain text fills four blocks, 64 bytes, and PKCS #7 then adds a whole block of padding:
    // 64 + 16 = 80. It is an ASSERT because the next line slices the first 64 bytes.
    ASSERT_EQ(cipher.size(), 80u);
    EXPECT_EQ(toHex(Bytes(cipher.begin(), cipher.begin() + 64)), kNistCipher);
    EXPECT_EQ(engine::aes256CbcDecrypt(cipher, kNistKey, kNistIv), kNistPlain);
}

TEST(Aes256Cbc, RoundTripsEveryLengthWithPkcs7Size) {
    for (std::size_t n = 0; n <= 48; ++n) {
        const Bytes plain = engine::secureRandomBytes(n);
        const Bytes cipher = engine::aes256CbcEncrypt(plain, kNistKey, kNistIv);
        // Padding adds 1 to 16 bytes, never none: lengths 0 and 15 give 16 bytes, and length 16
        // gives 32.
        EXPECT_EQ(cipher.size(), 16 * (n / 16 + 1)) << "length " << n;
        EXPECT_EQ(engine::aes256CbcDecrypt(cipher, kNistKey, kNistIv), plain) << "length " << n;
    }
}

TEST(Aes256Cbc, DecryptRejectsCipherTextThatIsNotWholeBlocks) {
    // Zero is a multiple of 16 but still refused, since even empty plain text encrypts to one
    // block of padding.
    for (std::size_t n : {0u, 1u, 15u, 17u, 31u}) {
        try {
            engine::aes256CbcDecrypt(Bytes(n, 0x41), kNistKey, kNistIv);
            ADD_FAILURE() << "no error for " << n << " bytes";
        } catch (const CryptoError& e) {
            EXPECT_NE(std::string(e.what()).find("16-byte blocks"), std::string::npos) << e.what();
        }
    }
}

// CBC carries no check of the key itself, so a wrong key shows when the last block decrypts to
// malformed padding. By chance about one key in 256 leaves valid padding; key, IV and text are
// fixed here, so the outcome is the same on every run. Changing one of them may need another
// flipped bit.
TEST(Aes256Cbc, DecryptUnderAnotherKeyFailsOnPadding) {
    const Bytes cipher = engine::aes256CbcEncrypt(engine::bytesOf("10"), kNistKey, kNistIv);
    Bytes otherKey = kNistKey;
    otherKey[0] ^= 0x01;
    try {
        engine::aes256CbcDecrypt(cipher, otherKey, kNistIv);
        ADD_FAILURE() << "decrypted under the wrong key";
    } catch (const CryptoError& e) {
        EXPECT_NE(std::string(e.what()).find("padding"), std::string::npos) << e.what();
    }
}

TEST(Aes256Cbc, RejectsWrongKeyAndIvSizes) {
    const Bytes plain = engine::bytesOf("x");
    EXPECT_THROW(engine::aes256CbcEncrypt(plain, Bytes(31), kNistIv), CryptoError);
    EXPECT_THROW(engine::aes256CbcEncrypt(plain, kNistKey, Bytes(15)), CryptoError);
    // Sixteen bytes make one whole block, so the cipher text's length is not what is refused here.
    EXPECT_THROW(engine::aes256CbcDecrypt(Bytes(16), Bytes(33), kNistIv), CryptoError);
    EXPECT_THROW(engine::aes256CbcDecrypt(Bytes(16), kNistKey, Bytes()), CryptoError);
}

}  // namespace
