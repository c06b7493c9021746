#pragma once
// An RSA key held by the crypto library, and its text forms: PKCS #8 PEM for a private key,
// DER SubjectPublicKeyInfo for a public one (the forms other tools write and read too).

#include <mbedtls/pk.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/crypto/crypto.h"
#include "library_context.h"

namespace engine::detail {

class RsaKey {
  public:
    /// A fresh pair of `bits` (even, 1024 to 8192) with the public exponent 65537.
    static RsaKey generate(int bits);
    /// Reads a PEM private key (PKCS #8 or PKCS #1, unencrypted); CryptoError("<what>: reason")
    /// when it does not read or is not RSA.
    static RsaKey fromPrivatePem(std::string_view pem, std::string_view what);
    /// Reads a DER SubjectPublicKeyInfo; CryptoError as above.
    static RsaKey fromPublicDer(const Bytes& der, std::string_view what);

    std::string privatePem() const;
    Bytes publicDer() const;

    mbedtls_pk_context* pk() const { return &context_->ctx; }
    mbedtls_rsa_context* rsa() const { return mbedtls_pk_rsa(context_->ctx); }

  private:
    using Context = LibraryContext<mbedtls_pk_context, mbedtls_pk_init, mbedtls_pk_free>;
    RsaKey() : context_(std::make_unique<Context>()) {}
    void requireRsa(std::string_view what) const;

    std::unique_ptr<Context> context_;
};

}  // namespace engine::detail
