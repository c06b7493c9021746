#pragma once
/// The rewarded-video flow as the wallet and the play scene reach it: ask for a video by reward
/// kind, read whether videos are offered here, and hear of each reward granted. AdsConfig (the
/// ads folder) implements it; callers find it as a component of a scene object.

#include <functional>

#include "engine/core/ref.h"
#include "game/state/constant.h"

namespace engine {
class Component;
}

namespace game {

class RewardedVideoFlow {
  public:
    virtual ~RewardedVideoFlow() = default;
    /// Asks for a video whose reward is `kind`; returns once the request is handed on.
    virtual void ShowTapsellRewardVideo(Constant::AdsType kind) = 0;
    /// Whether the scene offers videos here (the watch-video buttons show only then).
    virtual bool adsAvailable() const = 0;
    /// `listener` runs after each reward this flow grants, while `owner` lives.
    virtual void addRewardListener(engine::Ref<engine::Component> owner,
                                   std::function<void(Constant::AdsType)> listener) = 0;
};

}  // namespace game
