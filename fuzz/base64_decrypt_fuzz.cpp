// Base64 and the stored-value decryption: text is decoded and decrypted or refused with a
// CryptoError; whatever decodes encodes back to the same text, whatever decrypts encrypts
// back to the same text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/crypto/crypto.h"
#include "engine/prefs/player_prefs.h"
#include "fuzz_check.h"
#include "game/state/cripto.h"
#include "temp_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz_support::TempStore store("base64-decrypt");
    static const bool configured = [] {
        engine::PlayerPrefs::bind(&store.get());
        game::Cripto::configureSalt(game::Cripto::parseSalt("4e7c1f02a9d35b68"));
        return true;
    }();
    (void)configured;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::Bytes bytes = engine::base64Decode(text);
        FUZZ_CHECK(engine::base64Encode(bytes) == text);
    } catch (const engine::CryptoError&) {
    }
    try {
        const std::string plain = game::Cripto::DecryptText(text);
        FUZZ_CHECK(game::Cripto::EncryptText(plain) == text);
    } catch (const engine::CryptoError&) {
    }
    return 0;
}
