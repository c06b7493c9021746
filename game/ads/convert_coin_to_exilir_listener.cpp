#include "game/ads/convert_coin_to_exilir_listener.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text_label.h"
#include "game/ads/result_dialog_panel.h"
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
        int coinBalance = parseDecimal(coins->getAllCoin());
        int hearts = ads->heartManager->getAllHeart();
        (void)hearts;  // read only to learn that it can be read before anything is written
        if (coinBalance - coinModel.coinAmount < 0) {
            message = unSuccessMessage;
        } else {
            engine::PlayerPrefs::transaction([&] {
                coins->decrieaseCoin(coinModel.coinAmount);
                ads->addHeart(coinModel.exilirAmount);
            });
            if (engine::GameObject* label = engine().find(Constant::MyStatics::BuyCoinText)) {
                if (auto* text = label->getComponent<engine::RtlTextLabel>()) {
                    text->setText(coins->getAllCoin());
                }
            }
        }
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("coin-to-heart conversion failed: ") + e.what());
        message = failedMessage;
    }
    engine::GameObject* panelObj = engine().find("ResultDialogPanel");
    if (auto* panel = panelObj ? panelObj->getComponent<ResultDialogPanel>() : nullptr) {
        panel->showPanel(message);
    }
}

}  // namespace game
