#include "game/state/coin_manager.h"

#include "engine/prefs/player_prefs.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"
#include "game/state/decimal_text.h"
#include "game/state/persistent_service.h"

namespace game {

void CoinManager::awake() {
    keepServiceAlive(*this);
}

std::string CoinManager::getAllCoin() {
    std::string fallback = Cripto::EncryptText(Constant::MyStatics::FirstCoin);
    std::string stored =
        engine::PlayerPrefs::getString(Constant::SharePreferences::COIN, std::move(fallback));
    return Cripto::DecryptText(stored);
}

void CoinManager::increaseCoin(int numberOfIncreaseCoin) {
    store(addChecked(parseDecimal(getAllCoin()), numberOfIncreaseCoin));
}

void CoinManager::decrieaseCoin(int numberOfIncreaseCoin) {
    store(addChecked(parseDecimal(getAllCoin()), -static_cast<long long>(numberOfIncreaseCoin)));
}

void CoinManager::store(int value) {
    engine::PlayerPrefs::setString(Constant::SharePreferences::COIN,
                                   Cripto::EncryptText(std::to_string(value)));
}

}  // namespace game
