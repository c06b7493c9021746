#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "engine/crypto/crypto.h"
#include "library_context.h"
#include "library_error.h"

namespace engine {
namespace {

constexpr std::size_t kSha1Size = 20;
constexpr std::size_t kSha1Block = 64;

// A SHA-1 context that frees itself.
using Sha1 = detail::LibraryContext<mbedtls_sha1_context, mbedtls_sha1_init, mbedtls_sha1_free>;

// HMAC-SHA1 with the key's inner and outer blocks hashed once: each further MAC costs two
// compressions, which is what a PBKDF2 iteration comes down to.
class HmacSha1 {
  public:
    explicit HmacSha1(const Bytes& key) {
        std::array<unsigned char, kSha1Block> block{};
        if (key.size() > kSha1Block) {
            check(mbedtls_sha1_ret(key.data(), key.size(), block.data()));
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        start(inner_, block, 0x36);
        start(outer_, block, 0x5c);
    }

    void mac(const unsigned char* a, std::size_t aSize, const unsigned char* b, std::size_t bSize,
             unsigned char out[kSha1Size]) const {
        Sha1 run;
        mbedtls_sha1_clone(&run.ctx, &inner_.ctx);
        check(mbedtls_sha1_update_ret(&run.ctx, a, aSize));
        if (bSize > 0) check(mbedtls_sha1_update_ret(&run.ctx, b, bSize));
        check(mbedtls_sha1_finish_ret(&run.ctx, out));
        mbedtls_sha1_clone(&run.ctx, &outer_.ctx);
        check(mbedtls_sha1_update_ret(&run.ctx, out, kSha1Size));
        check(mbedtls_sha1_finish_ret(&run.ctx, out));
    }

  private:
    static void check(int code) {
        if (code != 0) detail::throwLibraryError("PBKDF2-HMAC-SHA1 failed", code);
    }
    static void start(Sha1& sha, std::array<unsigned char, kSha1Block> block, unsigned char pad) {
        for (unsigned char& c : block) c ^= pad;
        check(mbedtls_sha1_starts_ret(&sha.ctx));
        check(mbedtls_sha1_update_ret(&sha.ctx, block.data(), block.size()));
    }

    Sha1 inner_;
    Sha1 outer_;
};

}  // namespace

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Bytes sha256(const Bytes& data) {
    Bytes digest(32);
    if (const int code = mbedtls_sha256_ret(data.data(), data.size(), digest.data(), 0)) {
        detail::throwLibraryError("SHA-256 failed", code);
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
    const HmacSha1 hmac(password);
    // Block i of the output is U1 ^ U2 ^ ... with U1 = HMAC(salt || i), Uj = HMAC(Uj-1).
    for (std::uint32_t index = 1, done = 0; done < length; ++index) {
        const unsigned char counter[4] = {
            static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
            static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
        unsigned char u[kSha1Size];
        hmac.mac(salt.data(), salt.size(), counter, sizeof counter, u);
        unsigned char block[kSha1Size];
        std::copy(u, u + kSha1Size, block);
        for (int j = 1; j < iterations; ++j) {
            hmac.mac(u, kSha1Size, nullptr, 0, u);
            for (std::size_t k = 0; k < kSha1Size; ++k) block[k] ^= u[k];
        }
        const std::size_t take = std::min(kSha1Size, length - done);
        std::copy(block, block + take, out.begin() + static_cast<std::ptrdiff_t>(done));
        done += take;
    }
    return out;
}

}  // namespace engine
