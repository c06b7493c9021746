// The crypto module against files and output of another implementation (OpenSSL): key files
// and cipher texts stored by earlier builds still load and decrypt, signatures come out
// byte for byte the same, and the key files it writes are standard PKCS #8.

#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/crypto/rsa_key_store.h"
#include "engine/crypto/rsa_signature.h"
#include "hex.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::bytesOf;

const fs::path kFixtures = fs::path(PONDREL_SOURCE_DIR) / "tests/crypto/fixtures";

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard output of a shell command, or nullopt when it fails.
std::optional<std::string> run(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return out;
}

class CryptoInteropTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-interop"); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(CryptoInteropTest, KeyStoreDecryptsWithAKeyFileAndCipherTextWrittenElsewhere) {
    fs::copy_file(kFixtures / "earlier_key.pem", dir_ / "earlier.pem");
    engine::RsaKeyStore store(dir_);
    const engine::Bytes cipher =
        engine::base64Decode(readText(kFixtures / "earlier_oaep_cipher.b64"));
    EXPECT_EQ(store.decrypt("earlier", cipher), bytesOf("kept across versions"));
    // And what it encrypts now under that key decrypts the same way.
    EXPECT_EQ(store.decrypt("earlier", store.encrypt("earlier", bytesOf("v"))), bytesOf("v"));
}

TEST_F(CryptoInteropTest, SignaturesAreByteForByteThoseOfAnotherImplementation) {
    const std::string pem = readText(kFixtures / "earlier_key.pem");
    const engine::Bytes data = bytesOf("{\"orderId\":\"GPA.1\"}");
    const engine::Bytes expected =
        crypto_test::fromHex(readText(kFixtures / "earlier_signature.hex"));
    EXPECT_EQ(engine::rsaSha256Sign(pem, data), expected);
    EXPECT_TRUE(engine::rsaSha256Verify(engine::rsaPublicBase64Of(pem), data, expected));
}

TEST_F(CryptoInteropTest, WrittenKeyFilesAreTheStandardPkcs8Text) {
    if (!run("command -v openssl >/dev/null")) GTEST_SKIP() << "openssl is not installed";
    const engine::RsaKeyPairText pair = engine::generateRsaKeyPair(1024);
    const fs::path file = dir_ / "made.pem";
    std::ofstream(file, std::ios::binary) << pair.privatePem;
    // OpenSSL reads the key and writes it back unchanged, and derives the same public key.
    EXPECT_EQ(run("openssl pkey -in " + file.string()), pair.privatePem);
    EXPECT_EQ(run("openssl pkey -in " + file.string() + " -pubout -outform DER | base64 -w0"),
              pair.publicBase64);
}

}  // namespace
