/*
 * Passes heart changes to the HeartManager on the same object and then rewrites the heart label
 * from the stored balance, so the label shows what was saved.
 */
#include "game/state/ads_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text_label.h"
#include "game/state/rewarded_video_flow.h"

namespace game {

void AdsManager::awake() {
    heartManager = gameObject().getComponent<HeartManager>();
}

void AdsManager::addHeart(int numberOdExilir) {
    // If this throws, the label is left as it was.
    heartManager->addHeart(numberOdExilir);
    initHeart();
}

void AdsManager::decreaseHeart() {
    heartManager->decreaceOneHeart();
    initHeart();
}

void AdsManager::initHeart() {
    // Looked up on each call, so no pointer to a label outlives its scene.
    engine::GameObject* label = engine().find("txtHeart");
    auto* text = label ? label->getComponent<engine::RtlTextLabel>() : nullptr;
    if (!text) return;
    try {
        text->setText(std::to_string(heartManager->getAllHeart()));
    } catch (const std::exception& e) {
        // An unreadable heart balance is shown as unknown, never as a number it is not.
        engine::Log::warning(std::string("heart balance not shown: ") + e.what());
        text->setText("?");
    }
}

void AdsManager::showAds() {
    // The flow is an interface outside the component classes, hence the cast; the first match
    // takes the request, and without one nothing happens.
    for (auto& c : gameObject().components()) {
        if (auto* flow = dynamic_cast<RewardedVideoFlow*>(c.get())) {
            flow->ShowTapsellRewardVideo(Constant::AdsType::ADD_HEART_HOME);
            return;
        }
    }
}

}  // namespace game
