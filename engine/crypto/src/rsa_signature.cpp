/*
 * Generates RSA keys and signs and checks data over its SHA-256 hash. Keys cross this interface as
 * text, a private key as PEM and a public key as Base64 of DER, and every call parses its key
 * afresh, so no state is kept between calls. Failures to load a key or to sign throw.
 */
#include "engine/crypto/rsa_signature.h"

#include <mbedtls/pk.h>

#include <string>

#include "library_error.h"
#include "rsa_key.h"

namespace engine {
namespace {

using detail::RsaKey;

RsaKey loadPrivate(std::string_view pem) {
    return RsaKey::fromPrivatePem(pem, "RSA signing key is not a PEM private key");
}

RsaKey loadPublic(std::string_view base64) {
    Bytes der;
    try {
        der = base64Decode(base64);
    } catch (const CryptoError& e) {
        // Reworded so that a Base64 fault can be told from a DER fault, which the next step
        // reports.
        throw CryptoError(std::string("RSA public key is not Base64: ") + e.what());
    }
    return RsaKey::fromPublicDer(der, "RSA public key is not a DER RSA public key");
}

}  // namespace

RsaKeyPairText generateRsaKeyPair(int bits) {
    // Zero and negative sizes stop here too.
    if (bits < 1024) throw CryptoError("RSA key size below 1024 bits refused");
    if (bits > 8192 || bits % 2 != 0) {
        throw CryptoError("RSA key size must be even and at most 8192 bits, got " +
                          std::to_string(bits));
    }
    const RsaKey key = RsaKey::generate(bits);
    return {key.privatePem(), base64Encode(key.publicDer())};
}

Bytes rsaSha256Sign(std::string_view privatePem, const Bytes& data) {
    const RsaKey key = loadPrivate(privatePem);
    const Bytes hash = sha256(data);
    Bytes out(MBEDTLS_PK_SIGNATURE_MAX_SIZE);
    std::size_t size = 0;
    if (const int code = mbedtls_pk_sign(key.pk(), MBEDTLS_MD_SHA256, hash.data(), hash.size(),
                                         out.data(), &size, detail::osRandom, nullptr)) {
        detail::throwLibraryError("RSA: signing failed", code);
    }
    // The buffer starts at the library's maximum; a 2048-bit key leaves 256 bytes.
    out.resize(size);
    return out;
}

bool rsaSha256Verify(std::string_view publicBase64Text, const Bytes& data, const Bytes& signature) {
    const RsaKey key = loadPublic(publicBase64Text);
    const Bytes hash = sha256(data);
    // Any nonzero code becomes false, so a malformed signature and a mismatch look alike, while an
    // unusable key throws from loadPublic.
    return mbedtls_pk_verify(key.pk(), MBEDTLS_MD_SHA256, hash.data(), hash.size(),
                             signature.data(), signature.size()) == 0;
}

std::string rsaPublicBase64Of(std::string_view privatePem) {
    return base64Encode(loadPrivate(privatePem).publicDer());
}

}  // namespace engine
