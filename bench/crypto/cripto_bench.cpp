// Cripto's EncryptText / DecryptText with the key derivation cached and not, beside a bare
// OpenSSL PBKDF2 (1000 iterations) + AES-256-CBC baseline doing the same work.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/cripto.h"

namespace {

using game::Cripto;

// A store in a temporary directory bound to PlayerPrefs for the whole run.
struct Environment {
    std::filesystem::path dir;
    std::unique_ptr<engine::PreferencesStore> store;

    Environment() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pondrel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        store = engine::PreferencesStore::open(dir / "prefs.db");
        engine::PlayerPrefs::bind(store.get());
        Cripto::configureSalt(Cripto::parseSalt("0102030405060708"));
    }
    ~Environment() {
        engine::PlayerPrefs::bind(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void ensureEnvironment() {
    static Environment environment;
}

void BM_EncryptTextCached(benchmark::State& state) {
    ensureEnvironment();
    Cripto::setDerivationCacheEnabled(true);
    for (auto _ : state) benchmark::DoNotOptimize(Cripto::EncryptText("1234"));
}
BENCHMARK(BM_EncryptTextCached);

void BM_DecryptTextCached(benchmark::State& state) {
    ensureEnvironment();
    Cripto::setDerivationCacheEnabled(true);
    const std::string cipher = Cripto::EncryptText("1234");
    for (auto _ : state) benchmark::DoNotOptimize(Cripto::DecryptText(cipher));
}
BENCHMARK(BM_DecryptTextCached);

void BM_EncryptTextUncached(benchmark::State& state) {
    ensureEnvironment();
    Cripto::setDerivationCacheEnabled(false);
    for (auto _ : state) benchmark::DoNotOptimize(Cripto::EncryptText("1234"));
    Cripto::setDerivationCacheEnabled(true);
}
BENCHMARK(BM_EncryptTextUncached)->Unit(benchmark::kMicrosecond);

void BM_DecryptTextUncached(benchmark::State& state) {
    ensureEnvironment();
    const std::string cipher = Cripto::EncryptText("1234");
    Cripto::setDerivationCacheEnabled(false);
    for (auto _ : state) benchmark::DoNotOptimize(Cripto::DecryptText(cipher));
    Cripto::setDerivationCacheEnabled(true);
}
BENCHMARK(BM_DecryptTextUncached)->Unit(benchmark::kMicrosecond);

// The least the uncached path must do: one SHA-256, one 48-byte PBKDF2-HMAC-SHA1 at 1000
// iterations and one AES-256-CBC encryption of a short text.
void BM_BaselineOpensslPbkdf2Aes(benchmark::State& state) {
    const unsigned char salt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned char plain[4] = {'1', '2', '3', '4'};
    for (auto _ : state) {
        unsigned char password[32];
        unsigned int passwordSize = 0;
        EVP_Digest("", 0, password, &passwordSize, EVP_sha256(), nullptr);
        unsigned char derived[48];
        PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password), 32, salt, 8, 1000, EVP_sha1(),
                          48, derived);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        unsigned char out[32];
        int written = 0;
        int last = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, derived, derived + 32);
        EVP_EncryptUpdate(ctx, out, &written, plain, sizeof plain);
        EVP_EncryptFinal_ex(ctx, out + written, &last);
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BaselineOpensslPbkdf2Aes)->Unit(benchmark::kMicrosecond);

}  // namespace
