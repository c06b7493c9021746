// Checks Cripto's cipher against computations made without it: Python's hashlib.pbkdf2_hmac for
// the key and IV, and `openssl enc -aes-256-cbc` for the cipher.

#include <gtest/gtest.h>
#include <stdio.h>

#include <optional>
#include <string>

#include "engine/prefs/player_prefs.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"
#include "state_fixture.h"

namespace {

using engine::PlayerPrefs;
using game::Constant;
using game::Cripto;

// Cripto's calls take only the text; the passphrase comes from the player preferences. Changing
// the key in a test therefore means writing that preference first.
class CriptoCrossCheckTest : public state_test::StateTest {
  protected:
    // An empty passphrase removes the entry instead of storing empty text, so those cases cover a
    // player who has no such preference at all.
    void usePassphrase(const std::string& passphrase) {
        if (passphrase.empty()) {
            PlayerPrefs::deleteKey(Constant::SharePreferences::VANTOR_LICENSE);
        } else {
            PlayerPrefs::setString(Constant::SharePreferences::VANTOR_LICENSE, passphrase);
        }
    }
};

// Made once with the salt 01 02 03 04 05 06 07 08, 1000 iterations:
//   kiv=$(python3 -c "import hashlib,sys; pw=hashlib.sha256(sys.argv[1].encode()).digest();
//         d=hashlib.pbkdf2_hmac('sha1', pw, bytes(range(1,9)), 1000, 48);
//         print(d[:32].hex(), d[32:].hex())" "$PASS")
//   printf '%s' "$TEXT" | openssl enc -aes-256-cbc -K ${kiv% *} -iv ${kiv#* } -base64 -A
TEST_F(CriptoCrossCheckTest, MatchesFixturesMadeWithPythonAndOpenssl) {
    struct Case {
        const char* passphrase;
        const char* text;
        const char* cipher;
    };
    // The lengths matter because the cipher works in 16-byte blocks and always adds padding. Empty
    // text still gives one full block, which is 24 base64 characters. The accented text is 19
    // bytes in UTF-8 and needs two blocks, so its result has 44.
    const Case cases[] = {
        {"", "10", "71HVQKCNdJabI5CR0t6OhA=="},
        {"", "2147483647", "P9mwhsLSOkmBeD24GBe3Wg=="},
        {"", "\xc3\xa7\xe2\x89\x88 sixteen bytes", "iT9i7AFlfLShEKJr9hOE6jbluUiZk39Kynmm8vz75lU="},
        {"", "", "xK7KOKsuJSZRLmphuB+WIw=="},
        {"pondrel", "10", "qavlhZdRC6xHNs5Ay3b1gA=="},
        {"pondrel", "2147483647", "aN00lhkIJ9iLyBYywIzmpQ=="},
        {"pondrel", "", "HzAvccysmzBUg+T0SLrRJw=="},
    };
    for (const Case& c : cases) {
        usePassphrase(c.passphrase);
        EXPECT_EQ(Cripto::EncryptText(c.text), c.cipher) << c.passphrase << " / " << c.text;
        EXPECT_EQ(Cripto::DecryptText(c.cipher), c.text) << c.passphrase << " / " << c.text;
    }
}

// Returns what the command printed, or nothing if it could not be started or ended with a non-zero
// status. For a pipeline the shell reports the status of the last command.
std::optional<std::string> run(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // Closing waits for the command to end, so the status is known only after all output has been
    // read.
    if (::pclose(pipe) != 0) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST_F(CriptoCrossCheckTest, MatchesPythonAndOpensslComputedNow) {
    // The check prints nothing when it succeeds, so what counts is whether a result exists, not
    // its text.
    if (!run("command -v python3 >/dev/null && command -v openssl >/dev/null")) {
        GTEST_SKIP() << "python3 or openssl is not installed";
    }
    // Plain words only, so the texts pass through the shell unquoted.
    const char* passphrases[] = {"", "VantorLicense", "p4ssPHRASE"};
    // The lengths run from one byte, through exactly 16, where padding adds a whole second block,
    // to 39 bytes in three blocks.
    const char* texts[] = {"0", "150", "99999999999", "sixteen_bytes_16",
                           "a_longer_text_of_forty_bytes_or_so_1234"};
    for (const char* passphrase : passphrases) {
        const auto kiv = run(
            "python3 -c \"import hashlib,sys; pw=hashlib.sha256(sys.argv[1].encode()).digest(); "
            "d=hashlib.pbkdf2_hmac('sha1', pw, bytes(range(1,9)), 1000, 48); "
            "print(d[:32].hex(), d[32:].hex())\" '" +
            std::string(passphrase) + "'");
        ASSERT_TRUE(kiv.has_value());
        // Python prints the 32-byte key as 64 hex digits, then a space at index 64, then the
        // 16-byte IV, which starts at 65.
        const std::string key = kiv->substr(0, 64);
        const std::string iv = kiv->substr(65);
        usePassphrase(passphrase);
        for (const char* text : texts) {
            // Unlike echo, printf adds no newline, which would be encrypted too and change the
            // result. The -A option keeps the base64 on one line.
            const auto expected =
                run("printf '%s' '" + std::string(text) + "' | openssl enc -aes-256-cbc -K " + key +
                    " -iv " + iv + " -base64 -A");
            ASSERT_TRUE(expected.has_value());
            EXPECT_EQ(Cripto::EncryptText(text), *expected) << passphrase << " / " << text;
        }
    }
}

}  // namespace
