/*
 * Keeps a balance as an encrypted decimal: each change decrypts the old text, adds with a range
 * check and encrypts the sum.
 */
#include "game/state/heart_manager.h"

#include <string>

#include "engine/prefs/player_prefs.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"
#include "game/state/decimal_text.h"

namespace game {

int HeartManager::getAllHeart() {
    // The default is encrypted too, because whatever comes back goes through DecryptText.
    std::string stored = engine::PlayerPrefs::getString(Constant::SharePreferences::Exilar,
                                                        Cripto::EncryptText("0"));
    return parseDecimal(Cripto::DecryptText(stored));
}

void HeartManager::addHeart(int numberOfExilir) {
    // The read sits inside the transaction with the write; a throw from addChecked leaves before
    // store runs.
    engine::PlayerPrefs::transaction([&] { store(addChecked(getAllHeart(), numberOfExilir)); });
}

void HeartManager::decreaceOneHeart() {
    engine::PlayerPrefs::transaction([&] { store(addChecked(getAllHeart(), -1)); });
}

void HeartManager::store(int value) {
    // A balance is on disk before the caller goes on (a power cut must not undo it).
    const std::string text = Cripto::EncryptText(std::to_string(value));
    // Nested when reached from addHeart or decreaceOneHeart, which already hold a transaction.
    engine::PlayerPrefs::transaction(
        [&] { engine::PlayerPrefs::setString(Constant::SharePreferences::Exilar, text); });
}

}  // namespace game
