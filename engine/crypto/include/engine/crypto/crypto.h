#pragma once
/// Byte-level cryptography the game's stored values rest on: SHA-256, PBKDF2-HMAC-SHA1,
/// AES-256-CBC with PKCS #7 padding, a secure random source and strict Base64.
/// All functions are pure (no state kept between calls) and may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

/// Thrown for malformed input (bad Base64, bad cipher text or padding, bad key sizes) and for
/// failures reported by the crypto library; the message says which.
class CryptoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The bytes of a text as they are (UTF-8 stays UTF-8), and back.
Bytes bytesOf(std::string_view text);
std::string textOf(const Bytes& bytes);

/// SHA-256 digest: always 32 bytes.
Bytes sha256(const Bytes& data);

/// PBKDF2 (RFC 2898) with HMAC-SHA1 as pseudo-random function; returns `length` bytes.
/// `iterations` must be at least 1.
Bytes pbkdf2HmacSha1(const Bytes& password, const Bytes& salt, int iterations, std::size_t length);

inline constexpr std::size_t kAes256KeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;

/// AES-256-CBC with PKCS #7 padding (a full block of padding when the length is already a
/// multiple of 16). `key` must be 32 bytes and `iv` 16 bytes, else CryptoError.
Bytes aes256CbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv);
/// Inverse of aes256CbcEncrypt. Throws CryptoError when `cipher` is not a whole, non-zero
/// number of 16-byte blocks or the padding found after decryption is not valid PKCS #7.
Bytes aes256CbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv);

/// `count` bytes from the operating system's cryptographic random source.
Bytes secureRandomBytes(std::size_t count);

/// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
std::string base64Encode(const Bytes& data);
/// Strict inverse of base64Encode: only canonical text is accepted. Wrong length, a character
/// outside the alphabet (whitespace included), a misplaced '=' or non-zero unused bits in the
/// last character throw CryptoError naming the problem and its position.
Bytes base64Decode(std::string_view text);

}  // namespace engine
