/*
 * Turns the ad network's events into answers for a single pending callback. RequestAd and Play
 * both store into that one slot, so a newer call replaces an unanswered older one, and the event
 * handlers answer whichever is there. Two flags carry state between events: one makes the next
 * request prepare again, the other holds back error answers during a show.
 */
#include "game/ads/adivery_video_ad_handler.h"

namespace game {

// The base is built first, from ids still whole; only then is the placement text moved out.
AdiveryVideoAdHandler::AdiveryVideoAdHandler(AdIds ids)
    : BaseAdsHandler(ids), rewardedPlacement(std::move(ids.rewardedPlacement)) {}

void AdiveryVideoAdHandler::start() {
    prepare();
    listener = std::make_shared<engine::AdListener>();
    // The listener's callbacks hold this Ref instead of a bare pointer, so an event arriving after
    // the handler is gone does nothing.
    engine::Ref<AdiveryVideoAdHandler> self(this);
    listener->onError.subscribe([self](const engine::AdErrorArgs& a) {
        if (auto* h = self.get()) h->OnError(a);
    });
    listener->onRewardedLoaded.subscribe([self](const std::string& id) {
        if (auto* h = self.get()) h->OnRewardedLoaded(id);
    });
    listener->onRewardedClosed.subscribe([self](const engine::AdRewardArgs& r) {
        if (auto* h = self.get()) h->OnRewardedClosed(r);
    });
    engine::adNetwork(engine()).addListener(listener);
}

void AdiveryVideoAdHandler::prepare() {
    prepareAgain_ = false;
    engine::adNetwork(engine()).prepareRewardedAd(rewardedPlacement);
}

void AdiveryVideoAdHandler::RequestAd(float, AdResultCallback callback) {
    _callback = std::move(callback);
    // A handler that has not started has prepared nothing yet: its start step does that.
    if (prepareAgain_ && listener) prepare();
    if (engine::adNetwork(engine()).isLoaded(rewardedPlacement)) answer(true, "RequestAd-Loaded");
}

void AdiveryVideoAdHandler::Play(AdResultCallback callback) {
    _callback = std::move(callback);
    engine::AdNetwork& network = engine::adNetwork(engine());
    // With no video loaded nothing is shown and the callback stays pending, to be answered by a
    // later event or replaced by the next call.
    if (network.isLoaded(rewardedPlacement)) {
        network.showAd(rewardedPlacement);
        showing_ = true;
    }
}

void AdiveryVideoAdHandler::OnRewardedLoaded(const std::string&) {}

void AdiveryVideoAdHandler::OnRewardedClosed(const engine::AdRewardArgs& reward) {
    if (reward.placementId != rewardedPlacement) return;
    showing_ = false;
    if (reward.isRewarded) {
        answer(true, "thats ok");
    } else {
        answer(false, "thats notok");
    }
}

void AdiveryVideoAdHandler::OnError(const engine::AdErrorArgs& args) {
    if (args.placementId != rewardedPlacement) return;
    // Set before the showing check, so an error during a video still makes the next request
    // prepare again.
    prepareAgain_ = true;
    // An error about loading does not end a video on screen: its close answers.
    if (showing_) return;
    answer(false, "not ok");
}

void AdiveryVideoAdHandler::answer(bool isSuccess, const std::string& message) {
    if (!_callback) return;
    AdResultCallback callback = std::move(_callback);
    // Cleared before the call because the callback may itself call Play, which stores a new
    // callback; clearing afterwards would wipe that one. The move alone does not guarantee an
    // empty source.
    _callback = nullptr;
    callback(isSuccess, message);
}

}  // namespace game
