#include "rsa_key.h"

#include <mbedtls/asn1write.h>
#include <mbedtls/oid.h>
#include <mbedtls/pem.h>
#include <mbedtls/platform_util.h>
#include <mbedtls/rsa.h>

#include <string>
#include <vector>

#include "library_error.h"

namespace engine::detail {
namespace {

// Room for the DER of an 8192-bit private key and the PKCS #8 wrapping around it.
constexpr std::size_t kDerRoom = 8192;

}  // namespace

RsaKey RsaKey::generate(int bits) {
    RsaKey key;
    if (const int code = mbedtls_pk_setup(key.pk(), mbedtls_pk_info_from_type(MBEDTLS_PK_RSA))) {
        throwLibraryError("RSA key generation failed", code);
    }
    if (const int code =
            mbedtls_rsa_gen_key(key.rsa(), osRandom, nullptr, static_cast<unsigned>(bits), 65537)) {
        throwLibraryError("RSA key generation failed", code);
    }
    return key;
}

RsaKey RsaKey::fromPrivatePem(std::string_view pem, std::string_view what) {
    RsaKey key;
    // The PEM reader wants the text's terminating NUL counted in the length.
    const std::string text(pem);
    if (const int code =
            mbedtls_pk_parse_key(key.pk(), reinterpret_cast<const unsigned char*>(text.c_str()),
                                 text.size() + 1, nullptr, 0)) {
        throwLibraryError(what, code);
    }
    key.requireRsa(what);
    return key;
}

RsaKey RsaKey::fromPublicDer(const Bytes& der, std::string_view what) {
    RsaKey key;
    if (const int code = mbedtls_pk_parse_public_key(key.pk(), der.data(), der.size())) {
        throwLibraryError(what, code);
    }
    key.requireRsa(what);
    return key;
}

void RsaKey::requireRsa(std::string_view what) const {
    if (mbedtls_pk_get_type(pk()) != MBEDTLS_PK_RSA) {
        throw CryptoError(std::string(what) + ": not an RSA key");
    }
}

std::string RsaKey::privatePem() const {
    // The library writes PKCS #1 (RSAPrivateKey) from the end of the buffer backwards; wrap it
    // in PKCS #8: SEQUENCE { INTEGER 0, AlgorithmIdentifier rsaEncryption, OCTET STRING key }.
    std::vector<unsigned char> buffer(kDerRoom);
    unsigned char* const start = buffer.data();
    const int keySize = mbedtls_pk_write_key_der(pk(), start, buffer.size());
    if (keySize < 0) throwLibraryError("RSA: cannot write the key", keySize);
    unsigned char* p = start + buffer.size() - keySize;
    std::size_t size = static_cast<std::size_t>(keySize);
    auto add = [&](int written) {
        if (written < 0) throwLibraryError("RSA: cannot write the key", written);
        size += static_cast<std::size_t>(written);
    };
    add(mbedtls_asn1_write_len(&p, start, size));
    add(mbedtls_asn1_write_tag(&p, start, MBEDTLS_ASN1_OCTET_STRING));
    add(mbedtls_asn1_write_algorithm_identifier(&p, start, MBEDTLS_OID_PKCS1_RSA,
                                                MBEDTLS_OID_SIZE(MBEDTLS_OID_PKCS1_RSA), 0));
    add(mbedtls_asn1_write_int(&p, start, 0));
    add(mbedtls_asn1_write_len(&p, start, size));
    add(mbedtls_asn1_write_tag(&p, start, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE));

    std::vector<unsigned char> pem(size * 4 / 3 + size / 48 + 128);
    std::size_t written = 0;
    if (const int code =
            mbedtls_pem_write_buffer("-----BEGIN PRIVATE KEY-----\n", "-----END PRIVATE KEY-----\n",
                                     p, size, pem.data(), pem.size(), &written)) {
        throwLibraryError("RSA: cannot write the key as PEM", code);
    }
    // The count includes the terminating NUL. The secret's working copies are wiped.
    std::string text(reinterpret_cast<const char*>(pem.data()), written - 1);
    mbedtls_platform_zeroize(buffer.data(), buffer.size());
    mbedtls_platform_zeroize(pem.data(), pem.size());
    return text;
}

Bytes RsaKey::publicDer() const {
    std::vector<unsigned char> buffer(kDerRoom);
    const int size = mbedtls_pk_write_pubkey_der(pk(), buffer.data(), buffer.size());
    if (size < 0) throwLibraryError("RSA: cannot write the public key", size);
    return Bytes(buffer.end() - size, buffer.end());
}

}  // namespace engine::detail
