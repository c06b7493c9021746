#include <mbedtls/aes.h>

#include <climits>
#include <string>

#include "engine/crypto/crypto.h"
#include "library_context.h"
#include "library_error.h"

namespace engine {
namespace {

// An AES key schedule that frees itself.
using AesContext = detail::LibraryContext<mbedtls_aes_context, mbedtls_aes_init, mbedtls_aes_free>;

void checkKeyAndIv(const Bytes& key, const Bytes& iv, const char* operation) {
    if (key.size() != kAes256KeySize) {
        throw CryptoError(std::string(operation) + ": key must be 32 bytes, got " +
                          std::to_string(key.size()));
    }
    if (iv.size() != kAesBlockSize) {
        throw CryptoError(std::string(operation) + ": IV must be 16 bytes, got " +
                          std::to_string(iv.size()));
    }
}

// Runs CBC over whole blocks of `data` in place; the IV is copied (the library advances it).
void runCbc(bool encrypt, const Bytes& key, const Bytes& iv, Bytes& data) {
    AesContext aes;
    const int keyed = encrypt ? mbedtls_aes_setkey_enc(&aes.ctx, key.data(), 256)
                              : mbedtls_aes_setkey_dec(&aes.ctx, key.data(), 256);
    if (keyed != 0) detail::throwLibraryError("AES: cannot set the 256-bit key", keyed);
    unsigned char chain[kAesBlockSize];
    std::copy(iv.begin(), iv.end(), chain);
    if (const int code =
            mbedtls_aes_crypt_cbc(&aes.ctx, encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT,
                                  data.size(), chain, data.data(), data.data())) {
        detail::throwLibraryError(
            encrypt ? "AES-256-CBC encryption failed" : "AES-256-CBC decryption failed", code);
    }
}

}  // namespace

Bytes aes256CbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv) {
    checkKeyAndIv(key, iv, "AES-256-CBC encrypt");
    if (plain.size() > INT_MAX - kAesBlockSize) throw CryptoError("AES: plain text too large");
    // PKCS #7: 1 to 16 bytes, each holding the padding's length.
    const std::size_t pad = kAesBlockSize - plain.size() % kAesBlockSize;
    Bytes out(plain);
    out.insert(out.end(), pad, static_cast<std::uint8_t>(pad));
    runCbc(true, key, iv, out);
    return out;
}

Bytes aes256CbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv) {
    checkKeyAndIv(key, iv, "AES-256-CBC decrypt");
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0) {
        throw CryptoError("AES-256-CBC decrypt: cipher text of " + std::to_string(cipher.size()) +
                          " bytes is not a whole number of 16-byte blocks");
    }
    if (cipher.size() > INT_MAX) throw CryptoError("AES: cipher text too large");
    Bytes out(cipher);
    runCbc(false, key, iv, out);
    // Every padding byte is looked at whatever the first bad one, so the time taken does not
    // tell where the padding went wrong.
    const std::size_t pad = out.back();
    unsigned bad = (pad == 0 || pad > kAesBlockSize) ? 1u : 0u;
    for (std::size_t i = 1; i <= kAesBlockSize; ++i) {
        const unsigned inPadding = i <= pad ? 1u : 0u;
        bad |= inPadding & (out[out.size() - i] != pad ? 1u : 0u);
    }
    if (bad != 0) {
        throw CryptoError("AES-256-CBC decrypt: bad PKCS #7 padding (wrong key or damaged text)");
    }
    out.resize(out.size() - pad);
    return out;
}

}  // namespace engine
