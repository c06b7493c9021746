#include "engine/crypto/rsa_signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

#include "openssl_error.h"

namespace engine {
namespace {

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioDeleter>;

Pkey loadPrivate(std::string_view pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) detail::throwOpenSslError("RSA: cannot allocate a buffer");
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key) detail::throwOpenSslError("RSA signing key is not a PEM private key");
    return key;
}

Pkey loadPublic(std::string_view base64) {
    Bytes der;
    try {
        der = base64Decode(base64);
    } catch (const CryptoError& e) {
        throw CryptoError(std::string("RSA public key is not Base64: ") + e.what());
    }
    const unsigned char* p = der.data();
    Pkey key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    if (!key) detail::throwOpenSslError("RSA public key is not a DER public key");
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        throw CryptoError("RSA public key is not an RSA key");
    }
    return key;
}

std::string publicBase64(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    int n = i2d_PUBKEY(key, &der);
    if (n <= 0) detail::throwOpenSslError("RSA: cannot write the public key");
    Bytes bytes(der, der + n);
    OPENSSL_free(der);
    return base64Encode(bytes);
}

}  // namespace

RsaKeyPairText generateRsaKeyPair(int bits) {
    if (bits < 1024) throw CryptoError("RSA key size below 1024 bits refused");
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits)));
    if (!key) detail::throwOpenSslError("RSA key generation failed");
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        detail::throwOpenSslError("RSA: cannot write the key as PEM");
    }
    char* data = nullptr;
    long len = BIO_get_mem_data(bio.get(), &data);
    return {std::string(data, static_cast<std::size_t>(len)), publicBase64(key.get())};
}

Bytes rsaSha256Sign(std::string_view privatePem, const Bytes& data) {
    Pkey key = loadPrivate(privatePem);
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        detail::throwOpenSslError("RSA: cannot start signing");
    }
    size_t size = 0;
    if (EVP_DigestSign(ctx.get(), nullptr, &size, data.data(), data.size()) != 1) {
        detail::throwOpenSslError("RSA: cannot size the signature");
    }
    Bytes out(size);
    if (EVP_DigestSign(ctx.get(), out.data(), &size, data.data(), data.size()) != 1) {
        detail::throwOpenSslError("RSA: signing failed");
    }
    out.resize(size);
    return out;
}

bool rsaSha256Verify(std::string_view publicBase64Text, const Bytes& data,
                     const Bytes& signature) {
    Pkey key = loadPublic(publicBase64Text);
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        detail::throwOpenSslError("RSA: cannot start verifying");
    }
    int r = EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(),
                             data.size());
    if (r != 1) detail::clearOpenSslErrors();
    return r == 1;
}

std::string rsaPublicBase64Of(std::string_view privatePem) {
    Pkey key = loadPrivate(privatePem);
    return publicBase64(key.get());
}

}  // namespace engine
