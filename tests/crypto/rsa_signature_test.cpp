// RSA SHA-256 signatures: a round trip, tampering, a wrong key, and malformed keys.
#include "engine/crypto/rsa_signature.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using engine::bytesOf;

// Making RSA keys is slow, so the two pairs are made once for the suite and shared; the tests must
// not change them.
class RsaSignatureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pair_ = new engine::RsaKeyPairText(engine::generateRsaKeyPair(1392));
        other_ = new engine::RsaKeyPairText(engine::generateRsaKeyPair(1392));
    }
    static void TearDownTestSuite() {
        delete pair_;
        delete other_;
    }
    // Static because the suite-wide set-up runs without a fixture object. The suite owns both
    // pairs from SetUpTestSuite to TearDownTestSuite.
    static engine::RsaKeyPairText* pair_;
    static engine::RsaKeyPairText* other_;
};
engine::RsaKeyPairText* RsaSignatureTest::pair_ = nullptr;
engine::RsaKeyPairText* RsaSignatureTest::other_ = nullptr;

TEST_F(RsaSignatureTest, ASignatureVerifiesUnderItsPublicKey) {
    auto sig = engine::rsaSha256Sign(pair_->privatePem, bytesOf("{\"orderId\":\"1\"}"));
    // An RSA signature is as long as the modulus: 1392 / 8 = 174 bytes.
    EXPECT_EQ(sig.size(), 174u) << "one block of a 1392-bit key";
    EXPECT_TRUE(engine::rsaSha256Verify(pair_->publicBase64, bytesOf("{\"orderId\":\"1\"}"), sig));
    // The public half can be derived from the private PEM alone and must give the same text as the
    // generator.
    EXPECT_EQ(engine::rsaPublicBase64Of(pair_->privatePem), pair_->publicBase64);
}

TEST_F(RsaSignatureTest, ChangedTextWrongKeyOrDamagedSignatureDoNotVerify) {
    auto data = bytesOf("{\"productId\":\"coin_pack_100\"}");
    auto sig = engine::rsaSha256Sign(pair_->privatePem, data);
    EXPECT_FALSE(engine::rsaSha256Verify(pair_->publicBase64,
                                         bytesOf("{\"productId\":\"coin_pack_600\"}"), sig));
    EXPECT_FALSE(engine::rsaSha256Verify(other_->publicBase64, data, sig));
    auto damaged = sig;
    // One flipped bit keeps the length at 174, so the rejection has to come from the signature's
    // content.
    damaged[10] ^= 1;
    EXPECT_FALSE(engine::rsaSha256Verify(pair_->publicBase64, data, damaged));
    // An empty signature is an ordinary mismatch: false, not an exception.
    EXPECT_FALSE(engine::rsaSha256Verify(pair_->publicBase64, data, {}));
}

// Verification has two kinds of negative outcome: a signature that does not match returns false,
// while a key that cannot be read throws. Callers can thus tell a bad signature from bad
// configuration.
TEST_F(RsaSignatureTest, MalformedKeysAreErrorsThatSaySo) {
    auto data = bytesOf("x");
    EXPECT_THROW(engine::rsaSha256Verify("not base64!", data, {}), engine::CryptoError);
    // "AAAA" is valid Base64 for three zero bytes, so it passes decoding and fails as a key.
    EXPECT_THROW(engine::rsaSha256Verify("AAAA", data, {}), engine::CryptoError);
    EXPECT_THROW(engine::rsaSha256Sign("no pem here", data), engine::CryptoError);
    EXPECT_THROW(engine::generateRsaKeyPair(512), engine::CryptoError);
    // 1025 bits is refused although it is more than the 1024 that the interop test generates, so
    // the size is not judged by a minimum alone.
    EXPECT_THROW(engine::generateRsaKeyPair(1025), engine::CryptoError);
}

// The key of the build settings is the public half of the simulated store's development key.
TEST(StoreKeyTest, SettingsKeyMatchesTheSimulatedStoresKeyAndHasTheStoresLength) {
    auto root = std::filesystem::path(PONDREL_SOURCE_DIR);
    std::ifstream pem(root / "dev/simulated_store/store_private_key.pem");
    std::ifstream settings(root / "assets/settings.json");
    // Stops here if either file cannot be opened, as the comparisons below would otherwise run on
    // empty text.
    ASSERT_TRUE(pem && settings);
    std::stringstream p, s;
    p << pem.rdbuf();
    s << settings.rdbuf();
    std::string key = engine::rsaPublicBase64Of(p.str());
    // A 1392-bit public key with exponent 65537 takes 208 bytes of DER, and (208 + 2) / 3 * 4 =
    // 280 characters of Base64.
    EXPECT_EQ(key.size(), 280u);
    // The quotes on both sides demand a whole JSON string; the key as part of a longer value would
    // not match.
    EXPECT_NE(s.str().find("\"" + key + "\""), std::string::npos);
    EXPECT_EQ(s.str().find("PRIVATE"), std::string::npos) << "no private key in the settings";
}

}  // namespace
