#include "engine/crypto/rsa_key_store.h"

#include <fcntl.h>
#include <mbedtls/pk.h>
#include <mbedtls/rsa.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include "library_error.h"
#include "rsa_key.h"

namespace engine {
namespace {

constexpr int kKeyBits = 2048;

using detail::RsaKey;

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

// The key store's pairs are used for OAEP with SHA-1 (for the mask as well).
RsaKey forOaep(RsaKey key) {
    mbedtls_rsa_set_padding(key.rsa(), MBEDTLS_RSA_PKCS_V21, MBEDTLS_MD_SHA1);
    return key;
}

RsaKey readKey(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CryptoError("cannot read RSA key file " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return forOaep(
        RsaKey::fromPrivatePem(text.str(), "RSA key file " + file.string() + " is not a PEM key"));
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
    std::map<std::string, RsaKey, std::less<>> loaded;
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

const RsaKey& keyFor(std::map<std::string, RsaKey, std::less<>>& loaded,
                     const std::filesystem::path& directory, const std::filesystem::path& file,
                     std::string_view name) {
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        std::filesystem::create_directories(directory, ec);
        if (ec) {
            throw CryptoError("cannot create RSA key directory " + directory.string() + ": " +
                              ec.message());
        }
        RsaKey fresh = forOaep(RsaKey::generate(kKeyBits));
        if (writeKeyFile(file, fresh.privatePem())) {
            return loaded.emplace(std::string(name), std::move(fresh)).first->second;
        }
        // Another process made the pair first; use that one.
    }
    return loaded.emplace(std::string(name), readKey(file)).first->second;
}

Bytes runOaep(const RsaKey& key, const Bytes& input, bool encrypt, std::string_view name) {
    Bytes out(mbedtls_pk_get_len(key.pk()));
    std::size_t size = 0;
    const int code = encrypt ? mbedtls_pk_encrypt(key.pk(), input.data(), input.size(), out.data(),
                                                  &size, out.size(), detail::osRandom, nullptr)
                             : mbedtls_pk_decrypt(key.pk(), input.data(), input.size(), out.data(),
                                                  &size, out.size(), detail::osRandom, nullptr);
    if (code != 0) {
        detail::throwLibraryError(
            std::string(encrypt ? "RSA-OAEP encryption" : "RSA-OAEP decryption") + " with key \"" +
                std::string(name) + "\" failed",
            code);
    }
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
