/*
 * Sends a click on a pack to the store named in the pack. The Cafe Bazar path passes the pack to
 * the CafeBazarBuyCoin on the shop panel, which makes the purchase; the Google Play path just logs
 * the product id.
 */
#include "game/ads/buy_coin_listener.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/ads/cafe_bazar_buy_coin.h"

namespace game {

void BuyCoinListener::BuyCoinClickListener() {
    switch (coinModel.purcheType) {
        case Constant::InPurcheType::GOOGLE_PLAY:
            BuyCoinGooglePlayClickListener();
            return;
        case Constant::InPurcheType::CAFE_BAZAR:
            BuyCoinCafeBazarClickListener();
            return;
    }
}

void BuyCoinListener::BuyCoinGooglePlayClickListener() {
    engine::Log::info("GooglePlay = " + coinModel.productId);
}

void BuyCoinListener::BuyCoinCafeBazarClickListener() {
    engine::GameObject* panel = engine().find(Constant::MyStatics::BuyCoinPanel);
    auto* buy = panel ? panel->getComponent<CafeBazarBuyCoin>() : nullptr;
    if (!buy) return;
    // BuyCoin takes its product from buyCoinModel, so set it first.
    buy->buyCoinModel = coinModel;
    buy->BuyCoin();
}

}  // namespace game
