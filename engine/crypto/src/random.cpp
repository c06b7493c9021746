#include <mbedtls/entropy.h>
#include <sys/random.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "engine/crypto/crypto.h"
#include "library_error.h"

namespace engine {
namespace {

// Fills `out` from the kernel's random source (blocking only until it is first seeded);
// returns 0 or the errno of the failure.
int fillFromOs(unsigned char* out, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::getrandom(out, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

Bytes secureRandomBytes(std::size_t count) {
    Bytes out(count);
    if (const int error = fillFromOs(out.data(), out.size()); error != 0) {
        throw CryptoError("secure random source failed: " +
                          std::error_code(error, std::generic_category()).message());
    }
    return out;
}

namespace detail {

int osRandom(void* /*context*/, unsigned char* out, std::size_t size) {
    return fillFromOs(out, size) == 0 ? 0 : MBEDTLS_ERR_ENTROPY_SOURCE_FAILED;
}

}  // namespace detail
}  // namespace engine
