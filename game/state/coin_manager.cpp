/*
 * Keeps the coin balance as encrypted text in the preferences. Both changes follow one path: read
 * and decrypt, parse, add with a range check, encrypt, write.
 */
#include "game/state/coin_manager.h"

#include <string>

#include "engine/prefs/player_prefs.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"
#include "game/state/decimal_text.h"
#include "game/state/persistent_service.h"

namespace game {

void CoinManager::awake() {
    keepServiceAlive(*this);
}

int CoinManager::storedBalance() {
    // Encrypted like a stored value, so a missing balance takes the same decrypt path; it is not
    // written back.
    std::string fallback = Cripto::EncryptText(Constant::MyStatics::FirstCoin);
    std::string stored =
        engine::PlayerPrefs::getString(Constant::SharePreferences::COIN, std::move(fallback));
    return parseDecimal(Cripto::DecryptText(stored));
}

std::string CoinManager::getAllCoin() {
    std::string fallback = Cripto::EncryptText(Constant::MyStatics::FirstCoin);
    std::string stored =
        engine::PlayerPrefs::getString(Constant::SharePreferences::COIN, std::move(fallback));
    return Cripto::DecryptText(stored);
}

void CoinManager::increaseCoin(int numberOfIncreaseCoin) {
    // The read belongs inside the transaction with the write; `store` opens another within it.
    engine::PlayerPrefs::transaction(
        [&] { store(addChecked(storedBalance(), numberOfIncreaseCoin)); });
}

void CoinManager::decrieaseCoin(int numberOfIncreaseCoin) {
    // Widened before the minus sign, since the lowest int has no positive counterpart in int.
    // Taking 15 from 10 stores -5.
    engine::PlayerPrefs::transaction(
        [&] { store(addChecked(storedBalance(), -static_cast<long long>(numberOfIncreaseCoin))); });
}

void CoinManager::store(int value) {
    // A balance is on disk before the caller goes on (a power cut must not undo it).
    const std::string text = Cripto::EncryptText(std::to_string(value));
    engine::PlayerPrefs::transaction(
        [&] { engine::PlayerPrefs::setString(Constant::SharePreferences::COIN, text); });
}

}  // namespace game
