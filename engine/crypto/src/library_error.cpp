#include "library_error.h"

#include <mbedtls/error.h>

#include <string>

#include "engine/crypto/crypto.h"

namespace engine::detail {

void throwLibraryError(std::string_view what, int code) {
    char reason[160];
    mbedtls_strerror(code, reason, sizeof reason);
    throw CryptoError(std::string(what) + ": " + reason);
}

}  // namespace engine::detail
