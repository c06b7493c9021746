#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <string>

#include "engine/crypto/crypto.h"
#include "openssl_error.h"

namespace engine {
namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// Fetched once: an implicit fetch on every call costs more than encrypting one block.
const EVP_CIPHER* aes256Cbc() {
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    if (!cipher) detail::throwOpenSslError("AES-256-CBC is not available");
    return cipher.get();
}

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

CipherCtx newContext(bool encrypt, const Bytes& key, const Bytes& iv) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) detail::throwOpenSslError("AES: cannot allocate a cipher context");
    if (EVP_CipherInit_ex2(ctx.get(), aes256Cbc(), key.data(), iv.data(), encrypt ? 1 : 0,
                           nullptr) != 1) {
        detail::throwOpenSslError("AES: cannot initialise AES-256-CBC");
    }
    return ctx;
}

}  // namespace

Bytes aes256CbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv) {
    checkKeyAndIv(key, iv, "AES-256-CBC encrypt");
    if (plain.size() > INT_MAX - kAesBlockSize) throw CryptoError("AES: plain text too large");
    CipherCtx ctx = newContext(true, key, iv);
    Bytes out(plain.size() + kAesBlockSize);
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, plain.data(),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        detail::throwOpenSslError("AES-256-CBC encryption failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

Bytes aes256CbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv) {
    checkKeyAndIv(key, iv, "AES-256-CBC decrypt");
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0) {
        throw CryptoError("AES-256-CBC decrypt: cipher text of " + std::to_string(cipher.size()) +
                          " bytes is not a whole number of 16-byte blocks");
    }
    if (cipher.size() > INT_MAX) throw CryptoError("AES: cipher text too large");
    CipherCtx ctx = newContext(false, key, iv);
    Bytes out(cipher.size() + kAesBlockSize);
    int written = 0;
    int last = 0;
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &written, cipher.data(),
                          static_cast<int>(cipher.size())) != 1) {
        detail::throwOpenSslError("AES-256-CBC decryption failed");
    }
    if (EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        detail::clearOpenSslErrors();
        throw CryptoError("AES-256-CBC decrypt: bad PKCS #7 padding (wrong key or damaged text)");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace engine
