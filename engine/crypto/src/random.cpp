#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "engine/crypto/crypto.h"
#include "openssl_error.h"

namespace engine {

Bytes secureRandomBytes(std::size_t count) {
    Bytes out(count);
    std::size_t done = 0;
    while (done < count) {
        const int chunk = static_cast<int>(std::min<std::size_t>(count - done, INT_MAX));
        if (RAND_bytes(out.data() + done, chunk) != 1) {
            detail::throwOpenSslError("secure random source failed");
        }
        done += static_cast<std::size_t>(chunk);
    }
    return out;
}

}  // namespace engine
