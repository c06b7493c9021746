// Cripto's EncryptText / DecryptText with the key derivation cached and not, beside a bare
// bare mbedTLS PBKDF2 (1000 iterations) + AES-256-CBC baseline doing the same work.

#include <benchmark/benchmark.h>
#include <mbedtls/aes.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>
#include <mbedtls/sha256.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/cripto.h"
#include "tests/support/temp_folder.h"

namespace {

using game::Cripto;

// A store in a temporary directory bound to PlayerPrefs for the whole run.
struct Environment {
    std::filesystem::path dir;
    std::unique_ptr<engine::PreferencesStore> store;

    // PlayerPrefs receives a raw pointer, so the store is opened first and stays owned by this
    // struct for as long as it is bound.
    Environment() {
        dir = pondrel_test::makeTempFolder("pondrel-bench");
        store = engine::PreferencesStore::open(dir / "prefs.db");
        engine::PlayerPrefs::bind(store.get());
        Cripto::configureSalt(Cripto::parseSalt("0102030405060708"));
    }
    // Teardown runs in reverse: unbind so PlayerPrefs holds no dangling pointer, close the
    // database, and only then delete the folder that contains it.
    ~Environment() {
        engine::PlayerPrefs::bind(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

// The function-local static is built on the first call and lives until the program exits, so later
// calls, including the library's repeated runs of one benchmark, reuse the same store.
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
    // Encrypted before the loop, so only decryption is timed.
    const std::string cipher = Cripto::EncryptText("1234");
    for (auto _ : state) benchmark::DoNotOptimize(Cripto::DecryptText(cipher));
}
BENCHMARK(BM_DecryptTextCached);

void BM_EncryptTextUncached(benchmark::State& state) {
    ensureEnvironment();
    Cripto::setDerivationCacheEnabled(false);
    for (auto _ : state) benchmark::DoNotOptimize(Cripto::EncryptText("1234"));
    // The switch is static and outlives this function, so it is turned back on for whatever runs
    // next.
    Cripto::setDerivationCacheEnabled(true);
}
BENCHMARK(BM_EncryptTextUncached)->Unit(benchmark::kMicrosecond);

void BM_DecryptTextUncached(benchmark::State& state) {
    ensureEnvironment();
    const std::string cipher = Cripto::EncryptText("1234");
    // Turned off only after the sample text is encrypted; the loop then measures decryption with a
    // fresh derivation in each iteration.
    Cripto::setDerivationCacheEnabled(false);
    for (auto _ : state) benchmark::DoNotOptimize(Cripto::DecryptText(cipher));
    Cripto::setDerivationCacheEnabled(true);
}
BENCHMARK(BM_DecryptTextUncached)->Unit(benchmark::kMicrosecond);

// The least the uncached path must do: one SHA-256, one 48-byte PBKDF2-HMAC-SHA1 at 1000
// iterations and one AES-256-CBC encryption of a short text.
void BM_BaselineMbedtlsPbkdf2Aes(benchmark::State& state) {
    const unsigned char salt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Exactly one AES block, because mbedTLS's CBC call takes only multiples of 16 bytes and adds
    // no padding itself.
    unsigned char block[16] = {'1', '2', '3', '4'};
    for (int i = 4; i < 16; ++i) block[i] = 12;  // PKCS #7 padding of a 4-byte text
    for (auto _ : state) {
        unsigned char password[32];
        mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(""), 0, password, 0);
        // Bytes 0 to 31 become the AES-256 key and bytes 32 to 47 the IV. SHA-1 yields 20 bytes
        // per PBKDF2 block, so 48 bytes take three blocks, or 3 x 1000 iterations.
        unsigned char derived[48];
        mbedtls_md_context_t md;
        mbedtls_md_init(&md);
        // The final 1 asks for HMAC buffers, which the PBKDF2 call needs.
        mbedtls_md_setup(&md, mbedtls_md_info_from_type(MBEDTLS_MD_SHA1), 1);
        mbedtls_pkcs5_pbkdf2_hmac(&md, password, 32, salt, 8, 1000, 48, derived);
        mbedtls_md_free(&md);
        mbedtls_aes_context aes;
        mbedtls_aes_init(&aes);
        mbedtls_aes_setkey_enc(&aes, derived, 256);
        unsigned char out[16];
        // CBC overwrites the IV it is given, here the tail of derived. That does no harm because
        // derived is filled again in the next iteration.
        mbedtls_aes_crypt_cbc(&aes, MBEDTLS_AES_ENCRYPT, 16, derived + 32, block, out);
        mbedtls_aes_free(&aes);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BaselineMbedtlsPbkdf2Aes)->Unit(benchmark::kMicrosecond);

}  // namespace
