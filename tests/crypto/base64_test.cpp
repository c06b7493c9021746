/*
 * Checks Base64 in both directions: known pairs, the alphabet, output sizes and the strictness of
 * decoding. Encoding must give one unbroken line with '=' padding. Decoding must accept just that
 * canonical form and raise CryptoError with a message that names the broken rule, so each byte
 * string has a single accepted text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/crypto.h"

namespace {

using engine::bytesOf;
using engine::CryptoError;

TEST(Base64, EncodesAndDecodesRfc4648Vectors) {
    // Lengths 0 to 6 go twice through the three possible remainders: one byte left over gives two
    // '=', two give one, and a multiple of three gives none.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(engine::base64Encode(bytesOf(plain)), encoded);
        EXPECT_EQ(engine::base64Decode(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64, UsesTheStandardAlphabetWithoutLineBreaks) {
    // These 24 bits split into the six-bit values 62, 63, 62, 63, the two characters in which the
    // URL-safe alphabet differs.
    const engine::Bytes high = {0xfb, 0xff, 0xbf};
    EXPECT_EQ(engine::base64Encode(high), "+/+/");
    const std::string longText = engine::base64Encode(engine::Bytes(300, 0xab));
    // 300 / 3 * 4 = 400, well past the 64 or 76 characters at which PEM and MIME break lines.
    EXPECT_EQ(longText.size(), 400u);
    EXPECT_EQ(longText.find('\n'), std::string::npos);
}

TEST(Base64, RoundTripsRandomBytesOfEveryLength) {
    for (std::size_t n = 0; n < 70; ++n) {
        const engine::Bytes data = engine::secureRandomBytes(n);
        const std::string text = engine::base64Encode(data);
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(engine::base64Decode(text), data) << text;
    }
}

TEST(Base64, DecodeRejectsAnythingNotCanonical) {
    struct Case {
        // A std::string, so that the text can hold a NUL byte; that case passes its length of 4
        // explicitly, or it would end after "Zm" and fail on length instead.
        std::string text;
        const char* why;  // a word the error message must contain
    };
    // The reasons also fix an order of checks: "Zm9v\n" has five characters and fails on length,
    // while "Zm\r\n" has four and gets as far as the alphabet. In "Zh==" the 'h' is 33, binary
    // 100001, and its low four bits belong to no byte; they must be zero, as in "Zg==".
    const Case cases[] = {
        {"abc", "length"},
        {"Zm9vY", "length"},
        {"Zm9v\n", "length"},
        {"Zm9 ", "alphabet"},
        {" Zm9", "alphabet"},
        {"Zm\r\n", "alphabet"},
        {"Zm9v\nZm9", "alphabet"},
        {"Zm-v", "alphabet"},
        {"Zm_v", "alphabet"},
        {"Zm.v", "alphabet"},
        {std::string("Zm\0v", 4), "alphabet"},
        {"Zm\xc3\xa9", "alphabet"},
        {"Zg=a", "'='"},
        {"=Zg=", "'='"},
        {"Z===", "'='"},
        {"====", "'='"},
        {"Zg==Zg==", "'='"},
        {"Zm9v====", "'='"},
        {"Zh==", "unused bits"},
        {"Zm9=", "unused bits"},
        {"Zm9vYh==", "unused bits"},
    };
    for (const Case& c : cases) {
        try {
            engine::base64Decode(c.text);
            ADD_FAILURE() << "accepted \"" << c.text << "\"";
        } catch (const CryptoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos)
                << "\"" << c.text << "\": " << e.what();
        }
    }
}

}  // namespace
