#include "engine/crypto/rsa_key_store.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include "openssl_error.h"

namespace engine {
namespace {

constexpr int kKeyBits = 2048;

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

struct PkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter>;

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioDeleter>;

void checkName(std::string_view name) {
    bool ok = !name.empty();
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-';
        ok = ok && allowed;
    }
    if (!ok) {
        throw CryptoError("RSA key name \"" + std::string(name) +
                          "\" refused: only letters, digits, '_' and '-' are allowed");
    }
}

std::string errnoText() {
    return std::error_code(errno, std::generic_category()).message();
}

Pkey readKey(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CryptoError("cannot read RSA key file " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    const std::string pem = text.str();
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) detail::throwOpenSslError("RSA: cannot allocate a buffer");
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key) detail::throwOpenSslError("RSA key file " + file.string() + " is not a PEM key");
    return key;
}

Pkey generateKey() {
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(kKeyBits)));
    if (!key) detail::throwOpenSslError("RSA key generation failed");
    return key;
}

std::string toPem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        detail::throwOpenSslError("RSA: cannot write the key as PEM");
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Writes the file with mode 0600 from its creation on (never readable by others, not even
// briefly), via a temporary name, and links it into place without replacing a key file that
// another process made meanwhile. Returns false when such a file already exists.
bool writeKeyFile(const std::filesystem::path& file, const std::string& pem) {
    const std::filesystem::path temp =
        file.string() + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
    ::unlink(temp.c_str());  // left over from an earlier run that had the same process id
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw CryptoError("cannot create RSA key file " + temp.string() + ": " + errnoText());
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < pem.size()) {
        const ssize_t n = ::write(fd, pem.data() + done, pem.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const std::string writeError = ok ? "" : errnoText();
    ::close(fd);
    if (!ok) {
        ::unlink(temp.c_str());
        throw CryptoError("cannot write RSA key file " + temp.string() + ": " + writeError);
    }
    const int linked = ::link(temp.c_str(), file.c_str());
    const int linkErrno = errno;
    ::unlink(temp.c_str());
    if (linked == 0) return true;
    if (linkErrno == EEXIST) return false;
    errno = linkErrno;
    throw CryptoError("cannot create RSA key file " + file.string() + ": " + errnoText());
}

}  // namespace

struct RsaKeyStore::Keys {
    std::map<std::string, Pkey, std::less<>> loaded;
};

RsaKeyStore::RsaKeyStore(std::filesystem::path directory)
    : directory_(std::move(directory)), keys_(std::make_unique<Keys>()) {}
RsaKeyStore::~RsaKeyStore() = default;
RsaKeyStore::RsaKeyStore(RsaKeyStore&&) noexcept = default;
RsaKeyStore& RsaKeyStore::operator=(RsaKeyStore&&) noexcept = default;

std::filesystem::path RsaKeyStore::keyFile(std::string_view name) const {
    checkName(name);
    return directory_ / (std::string(name) + ".pem");
}

namespace {

EVP_PKEY* keyFor(std::map<std::string, Pkey, std::less<>>& loaded,
                 const std::filesystem::path& directory, const std::filesystem::path& file,
                 std::string_view name) {
    if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        std::filesystem::create_directories(directory, ec);
        if (ec) {
            throw CryptoError("cannot create RSA key directory " + directory.string() + ": " +
                              ec.message());
        }
        Pkey fresh = generateKey();
        if (writeKeyFile(file, toPem(fresh.get()))) {
            return loaded.emplace(std::string(name), std::move(fresh)).first->second.get();
        }
        // Another process made the pair first; use that one.
    }
    return loaded.emplace(std::string(name), readKey(file)).first->second.get();
}

Bytes runOaep(EVP_PKEY* key, const Bytes& input, bool encrypt, std::string_view name) {
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    const std::string what = std::string(encrypt ? "RSA-OAEP encryption" : "RSA-OAEP decryption") +
                             " with key \"" + std::string(name) + "\" failed";
    if (!ctx) detail::throwOpenSslError(what);
    const int init = encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get());
    if (init != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1) {
        detail::throwOpenSslError(what);
    }
    auto run = [&](unsigned char* out, size_t* outSize) {
        return encrypt ? EVP_PKEY_encrypt(ctx.get(), out, outSize, input.data(), input.size())
                       : EVP_PKEY_decrypt(ctx.get(), out, outSize, input.data(), input.size());
    };
    size_t size = 0;
    if (run(nullptr, &size) != 1) detail::throwOpenSslError(what);
    Bytes out(size);
    if (run(out.data(), &size) != 1) detail::throwOpenSslError(what);
    out.resize(size);
    return out;
}

}  // namespace

Bytes RsaKeyStore::encrypt(std::string_view name, const Bytes& plain) {
    const std::filesystem::path file = keyFile(name);
    return runOaep(keyFor(keys_->loaded, directory_, file, name), plain, true, name);
}

Bytes RsaKeyStore::decrypt(std::string_view name, const Bytes& cipher) {
    const std::filesystem::path file = keyFile(name);
    return runOaep(keyFor(keys_->loaded, directory_, file, name), cipher, false, name);
}

}  // namespace engine
