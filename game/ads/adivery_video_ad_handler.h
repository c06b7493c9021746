#pragma once
/// Rewarded videos of one Adivery placement. When the scene starts it prepares the placement's
/// video and registers a listener for the network's events. A request is answered at once when
/// the video is loaded, otherwise not at all (the loaded event answers nothing); after a show,
/// the closing event answers (success when the reward was earned), and an error answers with
/// failure, except while a video is on screen: then only its close answers. The kept callback is
/// cleared before it is called, so every request or show is answered at most once; events of other
/// placements are ignored; after an error the next request prepares the placement again.

#include <memory>
#include <string>

#include "engine/platform/ad_network.h"
#include "game/ads/base_ads_handler.h"

namespace game {

class AdiveryVideoAdHandler : public BaseAdsHandler {
  public:
    explicit AdiveryVideoAdHandler(AdIds ids);

    /// The placement id of the rewarded video.
    std::string rewardedPlacement;

    void start() override;
    void Init() override {}
    void RequestAd(float timeout, AdResultCallback callback) override;
    void Play(AdResultCallback callback) override;

    /// Whether a callback waits for an answer.
    bool hasCallback() const { return static_cast<bool>(_callback); }

  private:
    void prepare();
    void OnRewardedLoaded(const std::string& placementId);
    void OnRewardedClosed(const engine::AdRewardArgs& reward);
    void OnError(const engine::AdErrorArgs& args);
    /// Clears the kept callback, then calls it.
    void answer(bool isSuccess, const std::string& message);

    AdResultCallback _callback;
    std::shared_ptr<engine::AdListener> listener;
    /// An error left the placement needing to be prepared again.
    bool prepareAgain_ = false;
    /// A video of this placement is on screen (from the show until its close).
    bool showing_ = false;
};

}  // namespace game
