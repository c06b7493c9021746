#include "openssl_error.h"

#include <openssl/err.h>

#include <string>

#include "engine/crypto/crypto.h"

namespace engine::detail {

void throwOpenSslError(std::string_view what) {
    std::string message(what);
    bool first = true;
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        message += first ? ": " : "; ";
        message += buffer;
        first = false;
    }
    throw CryptoError(message);
}

void clearOpenSslErrors() {
    ERR_clear_error();
}

}  // namespace engine::detail
