#include <openssl/evp.h>

#include <climits>
#include <string>

#include "engine/crypto/crypto.h"
#include "openssl_error.h"

namespace engine {

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Bytes sha256(const Bytes& data) {
    Bytes digest(32);
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
        size != digest.size()) {
        detail::throwOpenSslError("SHA-256 failed");
    }
    return digest;
}

Bytes pbkdf2HmacSha1(const Bytes& password, const Bytes& salt, int iterations, std::size_t length) {
    if (iterations < 1) {
        throw CryptoError("PBKDF2: iterations must be at least 1, got " +
                          std::to_string(iterations));
    }
    if (password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX) {
        throw CryptoError("PBKDF2: input or output too large");
    }
    Bytes out(length);
    if (length == 0) return out;
    // The library takes the password as char*; the bytes are used as they are.
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()),
                          static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(),
                          static_cast<int>(length), out.data()) != 1) {
        detail::throwOpenSslError("PBKDF2-HMAC-SHA1 failed");
    }
    return out;
}

}  // namespace engine
