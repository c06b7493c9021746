#pragma once
// Turns the crypto library's error codes into CryptoError, and gives the library the operating
// system's random source.

#include <cstddef>
#include <string_view>

namespace engine::detail {

/// Throws CryptoError("<what>: <the library's reason for code>").
[[noreturn]] void throwLibraryError(std::string_view what, int code);

/// The crypto library's random callback over the operating system's source: 0 on success, the
/// library's entropy error code when the source fails. `context` is unused.
int osRandom(void* context, unsigned char* out, std::size_t size);

}  // namespace engine::detail
