#pragma once
/// RSA signatures with SHA-256 (PKCS #1 v1.5), as app stores sign purchase records: the signer
/// holds a PEM private key, the app only the public key as Base64 of its DER
/// SubjectPublicKeyInfo. Pure functions; any thread.

#include <string>
#include <string_view>

#include "engine/crypto/crypto.h"

namespace engine {

/// A fresh key pair: the private half as PKCS #8 PEM, the public half as Base64 DER.
struct RsaKeyPairText {
    std::string privatePem;
    std::string publicBase64;
};

/// Generates a key pair of `bits` (even, 1024 to 8192); CryptoError otherwise or on failure.
RsaKeyPairText generateRsaKeyPair(int bits);

/// Signs `data` with the PEM private key; CryptoError when the key does not load.
Bytes rsaSha256Sign(std::string_view privatePem, const Bytes& data);

/// True when `signature` is a valid signature of `data` under the public key. A malformed key
/// is a CryptoError (a setting is wrong); a bad signature is simply false.
bool rsaSha256Verify(std::string_view publicBase64, const Bytes& data, const Bytes& signature);

/// The Base64 public half of a PEM private key.
std::string rsaPublicBase64Of(std::string_view privatePem);

}  // namespace engine
