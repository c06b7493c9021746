/*
 * Passes heart changes to the HeartManager on the same object, then reads the total back for the
 * label, so the text comes from the manager and not from a count kept here.
 */
#include "game/state/ads_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text_label.h"
#include "game/state/rewarded_video_flow.h"

namespace game {

void AdsManager::awake() {
    heartManager = gameObject().getComponent<HeartManager>();
}

void AdsManager::addHeart(int numberOdExilir) {
    heartManager->addHeart(numberOdExilir);
    initHeart();
}

void AdsManager::decreaseHeart() {
    heartManager->decreaceOneHeart();
    initHeart();
}

void AdsManager::initHeart() {
    int n = heartManager->getAllHeart();
    engine::GameObject* label = engine().find("txtHeart");
    if (!label) return;
    if (auto* text = label->getComponent<engine::RtlTextLabel>()) text->setText(std::to_string(n));
}

// Asks the first component that is a RewardedVideoFlow and stops there; without one, the call does
// nothing.
void AdsManager::showAds() {
    for (auto& c : gameObject().components()) {
        if (auto* flow = dynamic_cast<RewardedVideoFlow*>(c.get())) {
            flow->ShowTapsellRewardVideo(Constant::AdsType::ADD_HEART_HOME);
            return;
        }
    }
}

}  // namespace game
