/*
 * Marks the packs with the panel's store and has fillShopPanel create their buttons, giving each
 * BuyCoinListener its pack.
 */
#include "game/ads/buy_coin_panel.h"

#include "game/ads/buy_coin_listener.h"

namespace game {

void BuyCoinPanel::start() {
    // Do this before filling: setCoinModel copies the pack, so later changes would not reach the
    // button.
    for (BuyCoinModel& m : buyCoinModels) m.purcheType = inPurcheType;
    fillShopPanel<BuyCoinModel>(buyCoinContent.get(), tempButton, "BuyCoinItem", buyCoinModels, 4,
                                itemSize, [](engine::GameObject& b, BuyCoinModel& m) {
                                    if (auto* l = b.getComponent<BuyCoinListener>()) {
                                        l->setCoinModel(m);
                                    }
                                });
}

}  // namespace game
