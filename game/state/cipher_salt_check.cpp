/*
 * Decrypts the shipped starting balance once and compares it with the plain constant, turning a
 * mismatch into an exception that tells the reader which setting to look at.
 */
#include "game/state/cipher_salt_check.h"

#include <stdexcept>
#include <string>

#include "engine/crypto/crypto.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"

namespace game {

void checkCipherSalt() {
    std::string plain;
    try {
        const engine::Bytes cipher = engine::base64Decode(Constant::MyStatics::DefualtCoin);
        const engine::Bytes password = engine::sha256(engine::bytesOf(""));
        plain = engine::textOf(Cripto::AES_Decrypt(cipher, password));
    } catch (const engine::CryptoError& e) {
        // A failed decryption becomes text in angle brackets, so it fails the comparison below and
        // its reason appears in the same message as a wrong result.
        plain = std::string("<") + e.what() + ">";
    }
    if (plain != Constant::MyStatics::FirstCoin) {
        throw std::runtime_error(
            "assets/settings.json: cipherSalt does not match the shipped starting balance "
            "(DefualtCoin decrypts to '" +
            plain + "', not '" + std::string(Constant::MyStatics::FirstCoin) +
            "'); use the salt it was made with");
    }
}

}  // namespace game
