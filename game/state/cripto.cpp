/*
 * Encrypts short texts for the preference store along two separate paths. The static path hashes
 * the stored passphrase, stretches the hash into an AES key and IV in derive, and wraps the cipher
 * bytes in Base64. The instance path encrypts with a named RSA key pair and stores the cipher
 * bytes as decimal text, which toArray parses back. Both lean on the one CriptoState behind
 * state(): the salt must be configured before the first AES call and the key directory before the
 * first RSA call, else CryptoError is thrown.
 */
#include "game/state/cripto.h"

#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/crypto/rsa_key_store.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/constant.h"

namespace game {
namespace {

using engine::Bytes;
using engine::CryptoError;

constexpr int kIterations = 1000;
constexpr std::size_t kDerivedSize = engine::kAes256KeySize + engine::kAesBlockSize;

struct KeyAndIv {
    Bytes key;
    Bytes iv;
};

// Configuration set at start and the last derivation (the derivation is pure, so the cached
// result is the one it would compute again).
struct CriptoState {
    std::optional<Cripto::Salt> salt;
    std::optional<std::filesystem::path> keyDirectory;
    std::unique_ptr<engine::RsaKeyStore> keyStore;
    bool cacheEnabled = true;
    // Marks the cache entry as filled: while it is empty, cachedSalt and cached mean nothing.
    std::optional<Bytes> cachedPassword;
    Cripto::Salt cachedSalt{};
    KeyAndIv cached;
};

CriptoState& state() {
    static CriptoState s;
    return s;
}

const Cripto::Salt& salt() {
    if (!state().salt) {
        throw CryptoError("Cripto: the cipher salt is not configured (build setting cipherSalt)");
    }
    return *state().salt;
}

KeyAndIv derive(const Bytes& passwordBytes) {
    const Cripto::Salt& s = salt();
    CriptoState& st = state();
    // The salt is compared as well as the password, so a new salt from configureSalt misses here
    // and the entry needs no clearing.
    if (st.cacheEnabled && st.cachedPassword && *st.cachedPassword == passwordBytes &&
        st.cachedSalt == s) {
        return st.cached;
    }
    const Bytes derived =
        engine::pbkdf2HmacSha1(passwordBytes, Bytes(s.begin(), s.end()), kIterations, kDerivedSize);
    // Bytes 0 to 31 become the key and bytes 32 to 47 the IV; another split would make texts
    // already stored unreadable.
    KeyAndIv result{Bytes(derived.begin(), derived.begin() + engine::kAes256KeySize),
                    Bytes(derived.begin() + engine::kAes256KeySize, derived.end())};
    if (st.cacheEnabled) {
        st.cachedPassword = passwordBytes;
        st.cachedSalt = s;
        st.cached = result;
    }
    return result;
}

// Password bytes of the stored passphrase. The store yields "" for a missing key (never a
// null), so no passphrase is ever made or written here.
Bytes passwordBytes() {
    const std::string passphrase =
        engine::PlayerPrefs::getString(Constant::SharePreferences::VANTOR_LICENSE);
    return engine::sha256(engine::bytesOf(passphrase));
}

// The store is opened on first use, so the AES path works without a key directory. The reference
// lasts until configureKeyDirectory drops the store.
engine::RsaKeyStore& keyStore() {
    CriptoState& st = state();
    if (!st.keyStore) {
        if (!st.keyDirectory) throw CryptoError("Cripto: the RSA key directory is not configured");
        st.keyStore = std::make_unique<engine::RsaKeyStore>(*st.keyDirectory);
    }
    return *st.keyStore;
}

// 256 serves as the marker for anything that is not a byte. "007" strips to "7" and gives 7, "000"
// gives 0, while "1234", "12a" and "" become 256 and throw. The three-digit limit is tested before
// std::stoi, which therefore cannot overflow.
std::uint8_t parseByte(std::string_view part, std::string_view prefval) {
    const bool digitsOnly = !part.empty() && part.find_first_not_of("0123456789") == part.npos;
    // Leading zeros aside, a byte has at most three digits.
    const auto significant = part.find_first_not_of('0');
    const std::string_view digits = significant == part.npos ? "0" : part.substr(significant);
    const int value = digitsOnly && digits.size() <= 3 ? std::stoi(std::string(digits)) : 256;
    if (value > 255) {
        throw CryptoError("Cripto: value under \"" + std::string(prefval) + "\" has part \"" +
                          std::string(part) + "\" that is not a decimal byte (0 to 255)");
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::string Cripto::EncryptText(std::string_view input) {
    const Bytes password = passwordBytes();
    return engine::base64Encode(AES_Encrypt(engine::bytesOf(input), password));
}

std::string Cripto::DecryptText(std::string_view input) {
    const Bytes cipher = engine::base64Decode(input);
    const Bytes password = passwordBytes();
    return engine::textOf(AES_Decrypt(cipher, password));
}

Bytes Cripto::AES_Encrypt(const Bytes& bytesToBeEncrypted, const Bytes& passwordBytes) {
    const KeyAndIv k = derive(passwordBytes);
    return engine::aes256CbcEncrypt(bytesToBeEncrypted, k.key, k.iv);
}

Bytes Cripto::AES_Decrypt(const Bytes& bytesToBeDecrypted, const Bytes& passwordBytes) {
    const KeyAndIv k = derive(passwordBytes);
    return engine::aes256CbcDecrypt(bytesToBeDecrypted, k.key, k.iv);
}

std::string Cripto::CreateSalt(int size) {
    // A negative int cast to std::size_t would ask for an enormous buffer.
    if (size < 0) throw CryptoError("Cripto: negative salt size " + std::to_string(size));
    return engine::base64Encode(engine::secureRandomBytes(static_cast<std::size_t>(size)));
}

void Cripto::toByte(std::string_view str, std::string_view prefval) {
    if (prefval.empty()) return;
    Encrypt(engine::bytesOf(str), prefval);
}

void Cripto::Encrypt(const Bytes& vb, std::string_view prefval) {
    const Bytes cipher = keyStore().encrypt(key, vb);
    std::string joined;
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        // Separators go between bytes only: 7, 0, 255 becomes "7;0;255". A trailing ";" would make
        // toArray read an empty last part and throw.
        if (i > 0) joined += ';';
        joined += std::to_string(cipher[i]);
    }
    val = std::move(joined);
    engine::PlayerPrefs::setString(prefval, val);
    engine::PlayerPrefs::save();
    engine::Log::info(val);
}

std::string Cripto::toArray(std::string_view prefval) {
    const std::string stored = engine::PlayerPrefs::getString(prefval);
    Bytes ba;
    std::string_view rest = stored;
    // For "12;7" the first pass takes "12" and drops three characters; the second finds no ";" and
    // takes the rest. An empty text still makes one pass, and parseByte rejects its empty part.
    while (true) {
        const auto cut = rest.find(';');
        ba.push_back(parseByte(rest.substr(0, cut), prefval));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return Decrypt(ba);
}

std::string Cripto::Decrypt(const Bytes& ba) {
    return engine::textOf(keyStore().decrypt(key, ba));
}

void Cripto::configureSalt(const Salt& salt) {
    state().salt = salt;
}

Cripto::Salt Cripto::parseSalt(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Salt salt{};
    // Checked before the loop, which reads hex up to index 15. A bad digit then ends the loop
    // early: "3F" gives 3 * 16 + 15 = 63, while "3G" fails.
    bool ok = hex.size() == 2 * salt.size();
    for (std::size_t i = 0; ok && i < salt.size(); ++i) {
        const int high = nibble(hex[2 * i]);
        const int low = nibble(hex[2 * i + 1]);
        ok = high >= 0 && low >= 0;
        salt[i] = static_cast<std::uint8_t>(ok ? high * 16 + low : 0);
    }
    if (!ok) {
        throw CryptoError("cipherSalt must be exactly 16 hex digits (8 bytes), got \"" +
                          std::string(hex) + "\"");
    }
    return salt;
}

void Cripto::configureKeyDirectory(const std::filesystem::path& directory) {
    state().keyDirectory = directory;
    // Makes the next RSA call open a store in the new directory instead of going on with the old
    // one.
    state().keyStore.reset();
}

void Cripto::setDerivationCacheEnabled(bool enabled) {
    state().cacheEnabled = enabled;
    // Emptying the password alone voids the entry, so turning the cache back on starts with a
    // fresh derivation.
    state().cachedPassword.reset();
}

}  // namespace game
