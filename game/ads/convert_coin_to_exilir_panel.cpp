/*
 * Fills the heart tab through fillShopPanel at start; each offer is copied into its button's
 * listener, so later changes to convertCoinToExilirModels do not reach buttons already made.
 */
#include "game/ads/convert_coin_to_exilir_panel.h"

#include "game/ads/convert_coin_to_exilir_listener.h"

namespace game {

void ConvertCoinToExilirPanel::start() {
    fillShopPanel<ConvertCoinToExilirModel>(
        convertAdsToCoinModelsAppsContent.get(), tempButton, "HeartOfferItem",
        convertCoinToExilirModels, 2, itemSize,
        [](engine::GameObject& b, ConvertCoinToExilirModel& m) {
            if (auto* l = b.getComponent<ConvertCoinToExilirListener>()) {
                l->setConvertCoinToExilirModel(m);
            }
        });
}

}  // namespace game
