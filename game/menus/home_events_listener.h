#pragma once
/// The home screen: when the scene starts it asks for the banner (once the privacy policy is
/// accepted), grants the starting coins and hearts on the very first launch and fills the coin
/// and heart labels; it carries the actions of the home screen's buttons.

#include <string>

#include "engine/core/component.h"
#include "game/state/constant.h"

namespace game {

class HomeEventsListener : public engine::Behaviour {
  public:
    /// The share sheet's text (sentence and store link, made from the build settings); empty:
    /// Constant::TextShare.
    std::string shareText;

    void start() override;
    void onDisable() override;

    void playGame();
    void OpenSkinPanel();
    void OpenSettingPanel();
    void Share();
    void Exit();
    void showVideoAndGetHeardReward();
    void showVideoAndGetCoinReward();
    /// Asks for and shows the banner; before the policy is accepted it waits for acceptance.
    void showBanner();

    /// Times a banner request went out from this screen.
    int bannerRequests() const { return bannerRequests_; }

  private:
    void requestBanner();
    void grantFirstLaunch();
    void showCoins();

    int bannerRequests_ = 0;
    bool waitingForConsent_ = false;
};

}  // namespace game
