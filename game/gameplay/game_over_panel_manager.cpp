/*
 * Drives the game-over panel: its slide, its heart count and what its buttons do. Two video flows
 * are involved: the one on "AdsManager" only decides whether the video button shows, while the one
 * on the panel's own object takes the request and reports the reward. Showing and hiding share one
 * tween handle, so a new slide replaces the previous one.
 */
#include "game/gameplay/game_over_panel_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "game/gameplay/game_controller.h"
#include "game/state/constant.h"
#include "game/state/rewarded_video_flow.h"

namespace game {

namespace {

// Tests each component by dynamic_cast and returns the first match, or null when the object
// carries no flow.
RewardedVideoFlow* flowOn(const engine::GameObject& o) {
    for (auto& c : o.components()) {
        if (auto* flow = dynamic_cast<RewardedVideoFlow*>(c.get())) return flow;
    }
    return nullptr;
}

bool isHeartReward(Constant::AdsType kind) {
    return kind == Constant::AdsType::ADD_HEART_HOME || kind == Constant::AdsType::ADD_HEART_GAME ||
           kind == Constant::AdsType::ADD_HEART_PANEL;
}

}  // namespace

void GameOverPanelManager::start() {
    updateNumberHeart();
    tapsellAds = nullptr;
    if (engine::GameObject* o = engine().find("AdsManager")) {
        for (auto& c : o->components()) {
            if (dynamic_cast<RewardedVideoFlow*>(c.get())) {
                // Kept as a plain Component reference, so showGameOverPanel() has to cast it back
                // before asking about videos.
                tapsellAds = engine::Ref<engine::Component>(c.get());
                break;
            }
        }
    }
    // A heart earned from this panel's video can be spent at once.
    if (RewardedVideoFlow* flow = ownFlow()) {
        // The callback holds a Ref instead of a raw pointer and does nothing when the panel can no
        // longer be reached through it.
        engine::Ref<GameOverPanelManager> self(this);
        flow->addRewardListener(self, [self](Constant::AdsType kind) {
            GameOverPanelManager* panel = self.get();
            if (!panel || !isHeartReward(kind)) return;
            if (panel->updateNumberHeart() > 0) panel->setHeartButtonInteractable(true);
        });
    }
}

RewardedVideoFlow* GameOverPanelManager::ownFlow() const {
    return flowOn(gameObject());
}

int GameOverPanelManager::updateNumberHeart() {
    int n = heartManager->getAllHeart();
    heartNumber->setText(std::to_string(n));
    // Works one way only: a count of 0 disables the button, but a positive count leaves it as it
    // was. Enabling is left to the reward listener.
    if (n == 0) setHeartButtonInteractable(false);
    return n;
}

void GameOverPanelManager::setHeartButtonInteractable(bool interactable) {
    if (engine::GameObject* o = heartButtonObj.get()) {
        if (auto* button = o->getComponent<engine::Button>()) button->setInteractable(interactable);
    }
}

void GameOverPanelManager::showGameOverPanel() {
    auto* flow = dynamic_cast<RewardedVideoFlow*>(tapsellAds.get());
    if (engine::GameObject* button = showAdsButtonObj.get()) {
        // Without an "AdsManager" object, or with no flow on it, the cast gives null and the
        // button is hidden.
        button->setActive(flow && flow->adsAvailable());
    }
    setBackClosable(true);
    slideTo(kShownY, kShowDelaySeconds);
}

void GameOverPanelManager::hideGameOverPanel() {
    // Leaving with the game going on: the back key pauses it again, even while the panel is
    // still sliding out of view.
    setBackClosable(false);
    slideTo(kHiddenY, 0);
}

void GameOverPanelManager::setBackClosable(bool closable) {
    if (auto* back = gameObject().getComponent<engine::BackClosable>()) back->setEnabled(closable);
}

void GameOverPanelManager::slideTo(float y, float delay) {
    auto& tweens = engine().system<engine::TweenSystem>();
    // A slide still waiting or running gives way to the new one.
    if (slide_) tweens.cancel(*slide_);
    engine::TweenOptions options;
    options.delay = delay;
    slide_ = tweens.moveLocalY(gameObject(), y, kSlideSeconds, std::move(options));
}

void GameOverPanelManager::UseHeart() {
    GameController& controller = *gameController;
    // Both checks come before the heart is taken, so a press outside game over or with none stored
    // costs nothing.
    if (!controller.isGameOver()) return;
    if (heartManager->getAllHeart() <= 0) return;
    heartManager->decreaceOneHeart();
    // Refreshed before play resumes: when the last heart goes, the count reads 0 and the button is
    // disabled.
    updateNumberHeart();
    controller.startAgainBeforGameOver();
}

void GameOverPanelManager::showAds() {
    if (RewardedVideoFlow* flow = ownFlow()) {
        flow->ShowTapsellRewardVideo(Constant::AdsType::ADD_HEART_HOME);
    }
}

void GameOverPanelManager::gotoHome() {
    engine().loadScene(std::string(Constant::ScenesNames::HOME));
}

void GameOverPanelManager::reloadGame() {
    engine().loadScene(std::string(Constant::ScenesNames::GAME));
}

void GameOverPanelManager::showAdsButton() {
    if (engine::GameObject* button = showAdsButtonObj.get()) button->setActive(true);
}

}  // namespace game
