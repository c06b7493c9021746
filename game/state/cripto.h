#pragma once
/// Encrypted values of the preferences store. EncryptText / DecryptText turn a short text into
/// Base64 of AES-256-CBC (PKCS #7) and back, with key and IV derived by PBKDF2-HMAC-SHA1 (1000
/// iterations, the build's 8-byte salt) from the SHA-256 of the passphrase stored under
/// "VantorLicense" (read as "" when missing, and never written here). The same passphrase
/// always gives the same text. Errors (bad Base64, bad blocks or padding) throw
/// engine::CryptoError, so the operation that meets them ends before it stores anything.
///
/// As a behaviour, it also keeps a text under a preference key RSA-OAEP-encrypted with the key
/// pair named by `key` (toByte / toArray). Main thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/crypto/crypto.h"

namespace game {

class Cripto : public engine::Behaviour {
  public:
    using Salt = std::array<std::uint8_t, 8>;

    /// Name of the RSA key pair (a PEM file in the key directory).
    std::string key = "key";
    /// The last value built by Encrypt: the cipher bytes as decimals joined by ";".
    std::string val;

    static std::string EncryptText(std::string_view input);
    static std::string DecryptText(std::string_view input);
    /// Derive key and IV from `passwordBytes` and the salt, then encrypt / decrypt.
    static engine::Bytes AES_Encrypt(const engine::Bytes& bytesToBeEncrypted,
                                     const engine::Bytes& passwordBytes);
    static engine::Bytes AES_Decrypt(const engine::Bytes& bytesToBeDecrypted,
                                     const engine::Bytes& passwordBytes);

    /// Encrypts `str` under the key pair and stores the result under `prefval` (then saves);
    /// does nothing when `prefval` is empty.
    void toByte(std::string_view str, std::string_view prefval);
    /// Reads the value under `prefval` and decrypts it; a part that is not a decimal byte
    /// (an empty or missing value included) throws engine::CryptoError.
    std::string toArray(std::string_view prefval);
    std::string Decrypt(const engine::Bytes& ba);

    /// The cipher salt from the build settings; set once at start, before any encryption.
    static void configureSalt(const Salt& salt);
    /// Parses the settings field "cipherSalt": exactly 16 hex digits, else engine::CryptoError.
    static Salt parseSalt(std::string_view hex);
    /// Directory that keeps the RSA key pairs (the data directory); set by the app.
    static void configureKeyDirectory(const std::filesystem::path& directory);

    /// The derived key and IV are kept per (password bytes, salt); benchmarks turn this off.
    static void setDerivationCacheEnabled(bool enabled);

  private:
    void Encrypt(const engine::Bytes& vb, std::string_view prefval);
    /// Base64 of `size` bytes from the secure random source.
    static std::string CreateSalt(int size);
};

}  // namespace game
