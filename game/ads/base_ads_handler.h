#pragma once
/// The ad-handler contract and its dispatcher. Callers take the BaseAdsHandler on the object
/// named "AdsManager", call checkType with the kind they want and talk to the handler it leaves
/// in baseAdsHandler. The base class's own operations always fail; creating one configures the
/// ad network with the app id. Results come through a callback (success flag, message), which a
/// handler keeps until it answers. Main thread only.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/global_ads_type.h"

namespace game {

/// The ad network's ids of this build (36-character UUID texts).
struct AdIds {
    std::string appId;
    std::string rewardedPlacement;
    std::string bannerPlacement;
};

/// The result of a request or a show: success flag and message.
using AdResultCallback = std::function<void(bool isSuccess, const std::string& message)>;

class BaseAdsHandler : public engine::Behaviour {
  public:
    explicit BaseAdsHandler(AdIds ids);

    /// A scene setting; nothing reads it.
    std::string Provider;
    /// The handler the last checkType of a handled kind chose; empty until then.
    engine::Ref<BaseAdsHandler> baseAdsHandler;
    /// The kind last asked for; nothing reads it.
    GlobalAdsType globalAds = GlobalAdsType::ADIVERY_VIDEO_REWARD;

    /// Runs Init(), then sets globalAds to ADIVERY_VIDEO_REWARD.
    void awake() override;

    /// Configures the ad network with the app id (the concrete handlers do nothing here).
    virtual void Init();
    /// Gets an ad ready and answers through `onResult`; `timeout` is not used.
    virtual void RequestAd(float timeout, AdResultCallback onResult);
    /// Shows the ad and answers through `onResult`.
    virtual void Play(AdResultCallback onResult);

    /// Selects the handler for `globalAdsType` on this object, adding it when missing. Kinds
    /// other than the two Adivery ones only set globalAds.
    void checkType(GlobalAdsType globalAdsType);

  protected:
    const AdIds& ids() const { return ids_; }

  private:
    AdIds ids_;
    std::string APP_ID_ADIVERY;
};

}  // namespace game
