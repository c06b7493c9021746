#pragma once
/// The rewarded-video flow: the one place where a video is asked for by reward kind and its
/// reward granted. A request goes to the video handler chosen by the dispatcher on the object
/// named "AdsManager"; when the handler answers, the video is played; a video watched to its
/// reward grants what the latest request's kind stands for (coins, a heart, or the continuation
/// of a lost game). A request belongs to the screen that made it: its answer is dropped once
/// that scene is gone, or once the lost game it was made over goes on. Sits on the "AdsManager"
/// object, which it keeps alive across scene loads, and on the game-over panel, which it does not.
/// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/state/constant.h"
#include "game/state/rewarded_video_flow.h"

namespace game {

class AdsConfig : public engine::Behaviour, public RewardedVideoFlow {
  public:
    /// A scene setting: the game-over panel offers its video button only when it is true.
    bool isAdsAvalable = false;
    /// A scene setting: whether this object survives scene loads as a service (the one on
    /// "AdsManager" does; the game-over panel's own does not).
    bool surviveSceneLoads = true;

    void awake() override;

    void ShowTapsellRewardVideo(Constant::AdsType resualtType) override;
    bool adsAvailable() const override { return isAdsAvalable; }
    void addRewardListener(engine::Ref<engine::Component> owner,
                           std::function<void(Constant::AdsType)> listener) override;

  private:
    /// An object of the active scene that lives exactly as long as that scene (an empty root made
    /// for it); empty when no scene is loaded.
    static engine::Ref<engine::GameObject> screenMark(engine::Engine& e);
    /// A game is being played in the active scene (a lost game waiting on its panel is not).
    bool duringLivePlay();
    void GiveRewardToUser();
    void giveCoins();
    void notifyRewarded(Constant::AdsType kind);

    Constant::AdvertisingCompaniesType advertisingCompaniesType =
        Constant::AdvertisingCompaniesType::NONE;
    Constant::AdsType resualtType = Constant::AdsType::ADD_COIN;
    // Ids of another ad network, kept as scene settings; nothing reads them.
    std::string appKey;
    const std::string ZONE_ID;
    const std::string ZONE_ID_Banner;

    struct RewardListener {
        engine::Ref<engine::Component> owner;
        std::function<void(Constant::AdsType)> fn;
    };
    std::vector<RewardListener> rewardListeners_;
};

}  // namespace game
