/*
 * Hands fillShopPanel the tab's models and a callback that copies each one into its button's
 * listener; a button without that listener is still made and dressed.
 */
#include "game/ads/convert_ads_to_coin_panel.h"

#include "game/ads/convert_ads_to_coin_listener.h"

namespace game {

void ConvertAdsToCoinPanel::start() {
    fillShopPanel<ConvertAdsToCoinModel>(
        convertAdsToCoinModelsAppsContent.get(), tempButton, "VideoItem", convertAdsToCoinModels, 4,
        itemSize, [](engine::GameObject& b, ConvertAdsToCoinModel& m) {
            if (auto* l = b.getComponent<ConvertAdsToCoinListener>())
                l->setConvertAdsToCoinModel(m);
        });
}

}  // namespace game
