#include "game/ads/convert_coin_to_exilir_listener.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text_label.h"
#include "game/menus/result_dialog_panel.h"
#include "game/state/ads_manager.h"
#include "game/state/coin_manager.h"
#include "game/state/decimal_text.h"
#include "game/state/heart_manager.h"

namespace game {

void ConvertCoinToExilirListener::ConvertCoinToExilirClickListener() {
    engine::GameObject* coinObj = engine().find("CoinManager");
    engine::GameObject* adsObj = engine().find("AdsManager");
    CoinManager* coins = coinObj ? coinObj->getComponent<CoinManager>() : nullptr;
    AdsManager* ads = adsObj ? adsObj->getComponent<AdsManager>() : nullptr;
    if (!coins || !ads) throw engine::EngineError("no \"CoinManager\" or \"AdsManager\" object");

    engine::LocalizedTextKey message = successMessage;
    try {
        // The check and both writes run in one transaction: the coins read are the coins
        // debited, and a failure anywhere keeps both balances as they were.
        engine::PlayerPrefs::transaction([&] {
            const int coinBalance = CoinManager::storedBalance();
            ads->heartManager->getAllHeart();  // an unreadable heart balance stops it here
            if (static_cast<long long>(coinBalance) - coinModel.coinAmount < 0) {
                message = unSuccessMessage;
                return;
            }
            coins->decrieaseCoin(coinModel.coinAmount);
            ads->heartManager->addHeart(coinModel.exilirAmount);
        });
    } catch (const engine::PrefsError& e) {
        engine::Log::warning(std::string("coin-to-heart conversion not saved: ") + e.what());
        message = notSavedMessage;
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("coin-to-heart conversion failed: ") + e.what());
        message = failedMessage;
    }
    // The labels show what is stored now: the committed values, or the old ones after a failure.
    ads->initHeart();
    if (engine::GameObject* label = engine().find(Constant::MyStatics::BuyCoinText)) {
        if (auto* text = label->getComponent<engine::RtlTextLabel>()) {
            try {
                text->setText(std::to_string(CoinManager::storedBalance()));
            } catch (const std::exception& e) {
                engine::Log::warning(std::string("coin balance not shown: ") + e.what());
            }
        }
    }
    engine::GameObject* panelObj = engine().find("ResultDialogPanel");
    if (auto* panel = panelObj ? panelObj->getComponent<ResultDialogPanel>() : nullptr) {
        panel->showPanel(message);
    }
}

}  // namespace game
