#pragma once
/// Named RSA key pairs kept as PEM files in one directory, for RSA-OAEP (SHA-1) encryption of
/// short values. A pair "<name>.pem" is made (2048-bit) on first use, written with mode 0600.
/// Main thread only; the store caches the keys it has loaded.

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/crypto/crypto.h"

namespace engine {

class RsaKeyStore {
  public:
    /// `directory` is created on first use if missing.
    explicit RsaKeyStore(std::filesystem::path directory);
    ~RsaKeyStore();
    RsaKeyStore(RsaKeyStore&&) noexcept;
    RsaKeyStore& operator=(RsaKeyStore&&) noexcept;

    /// Encrypts with the public half of key pair `name` (at most 214 bytes of plain text).
    /// `name` must match [A-Za-z0-9_-]+; anything else is refused with CryptoError.
    Bytes encrypt(std::string_view name, const Bytes& plain);
    /// Decrypts with the private half of key pair `name`; CryptoError if it does not decrypt.
    Bytes decrypt(std::string_view name, const Bytes& cipher);

    /// Where the PEM file of `name` lives (whether or not it exists yet).
    std::filesystem::path keyFile(std::string_view name) const;
    const std::filesystem::path& directory() const { return directory_; }

  private:
    struct Keys;
    std::filesystem::path directory_;
    std::unique_ptr<Keys> keys_;
};

}  // namespace engine
