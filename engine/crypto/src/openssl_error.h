#pragma once
// Turns the crypto library's error queue into a CryptoError.

#include <string_view>

namespace engine::detail {

/// Throws CryptoError("<what>: <library reasons>") and clears the library's error queue.
[[noreturn]] void throwOpenSslError(std::string_view what);

/// Clears the error queue without throwing (after an expected failure).
void clearOpenSslErrors();

}  // namespace engine::detail
