/*
 * Checks SHA-256, PBKDF2 with HMAC-SHA-1 and the random byte source. The first two are
 * deterministic and are compared with published results as lower-case hex. Random bytes have no
 * expected value, so just their count and the difference between two draws are tested.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/crypto.h"
#include "hex.h"

namespace {

using crypto_test::toHex;
using engine::bytesOf;

TEST(Sha256, MatchesPublishedDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // The last input is 56 bytes long. With the 0x80 marker and the 8-byte length it needs 65
    // bytes, one more than a 64-byte block, so the padding spills into a second block.
    const Case cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toHex(engine::sha256(bytesOf(c.input))), c.digest) << "input: " << c.input;
    }
}

// RFC 6070 test vectors (the 16777216-iteration one is left out: it takes seconds).
TEST(Pbkdf2HmacSha1, MatchesRfc6070Vectors) {
    struct Case {
        // Password and salt are std::string because one vector has NUL bytes inside; its explicit
        // lengths 9 and 5 keep the text from ending at the NUL.
        std::string password;
        std::string salt;
        int iterations;
        std::size_t length;
        const char* derived;
    };
    // SHA-1 yields 20 bytes per derived block. The 25-byte case needs a second block cut to 5
    // bytes, and the 16-byte case cuts the first one short.
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toHex(engine::pbkdf2HmacSha1(bytesOf(c.password), bytesOf(c.salt), c.iterations,
                                               c.length)),
                  c.derived)
            << "password: " << c.password << ", iterations: " << c.iterations;
    }
}

// Each 20-byte block depends on its index and not on the total length, so asking for 48 bytes (20
// + 20 + 8) must begin with the same 20.
TEST(Pbkdf2HmacSha1, LongerOutputExtendsTheSameStream) {
    const auto password = bytesOf("password");
    const auto salt = bytesOf("salt");
    const auto short20 = engine::pbkdf2HmacSha1(password, salt, 2, 20);
    const auto long48 = engine::pbkdf2HmacSha1(password, salt, 2, 48);
    ASSERT_EQ(long48.size(), 48u);
    EXPECT_TRUE(std::equal(short20.begin(), short20.end(), long48.begin()));
}

// PBKDF2 is defined for a count of at least 1, so zero has to be an error and not yield a key.
TEST(Pbkdf2HmacSha1, RejectsZeroIterations) {
    EXPECT_THROW(engine::pbkdf2HmacSha1(bytesOf("p"), bytesOf("s"), 0, 16), engine::CryptoError);
}

TEST(SecureRandomBytes, GivesTheCountAskedForAndDiffersBetweenDraws) {
    // A count of zero is valid and gives an empty result, which the round-trip tests of the
    // ciphers and encodings rely on.
    EXPECT_TRUE(engine::secureRandomBytes(0).empty());
    const auto a = engine::secureRandomBytes(32);
    const auto b = engine::secureRandomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(engine::secureRandomBytes(5000).size(), 5000u);
}

}  // namespace
