/*
 * Runs the home screen: its start asks for the banner, makes the first-launch grant, shows the
 * coin balance and sets up the hearts, and its buttons load scenes, share, leave or start reward
 * videos. The ad parts are reached through the object named "AdsManager", looked up at each use.
 * Banner work finishes in callbacks that may run after this screen is gone, so they hold
 * references and check them before acting.
 */
#include "game/menus/home_events_listener.h"

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/platform/platform_hub.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text_label.h"
#include "game/ads/adivery_banner_ad_handler.h"
#include "game/ads/ads_config.h"
#include "game/ads/base_ads_handler.h"
#include "game/menus/global_private_policy.h"
#include "game/state/ads_manager.h"
#include "game/state/coin_manager.h"
#include "game/state/cripto.h"

namespace game {

namespace {
std::string key(std::string_view k) {
    return std::string(k);
}
}  // namespace

void HomeEventsListener::start() {
    showBanner();
    // The grant comes before showCoins() so that a first launch displays the coins just given.
    grantFirstLaunch();
    showCoins();
    engine::GameObject* ads = engine().find("AdsManager");
    if (AdsManager* manager = ads ? ads->getComponent<AdsManager>() : nullptr) manager->initHeart();
}

void HomeEventsListener::grantFirstLaunch() {
    using Keys = Constant::SharePreferences;
    if (engine::PlayerPrefs::getInt(key(Keys::IS_FIRST), PrefDefaults::IS_FIRST) != 1) return;
    engine::PlayerPrefs::setString(key(Keys::COIN),
                                   Cripto::EncryptText(Constant::MyStatics::FirstCoin));
    engine::PlayerPrefs::setString(key(Keys::Exilar),
                                   Cripto::EncryptText(Constant::MyStatics::FirstExilar));
    // Cleared last: if storing the coins or the other balance throws, the flag still reads 1 and
    // the next start grants again.
    engine::PlayerPrefs::setInt(key(Keys::IS_FIRST), 0);
}

void HomeEventsListener::showCoins() {
    engine::GameObject* o = engine().find(Constant::MyStatics::BuyCoinText);
    auto* label = o ? o->getComponent<engine::RtlTextLabel>() : nullptr;
    if (!label) return;
    try {
        // Reading the stored balance can throw, and the catch keeps that from ending start()
        // before the hearts are set up.
        label->setText(std::to_string(CoinManager::storedBalance()));
    } catch (const std::exception& e) {
        // Shown as unknown; the heart label and the rest of the screen still start.
        engine::Log::warning(std::string("coin balance not shown: ") + e.what());
        label->setText("?");
    }
}

void HomeEventsListener::showBanner() {
    if (!GlobalPrivatePolicy::gateApplies()) {
        requestBanner();
        return;
    }
    // No ad before the player's consent: wait for the gate's acceptance.
    if (waitingForConsent_) return;
    auto* gate = engine().findObjectOfType<GlobalPrivatePolicy>();
    if (!gate) return;
    waitingForConsent_ = true;
    // The gate may raise its event after this behaviour is destroyed, so the listener holds a Ref
    // and not a bare pointer.
    gate->onAccepted().addListener([self = engine::Ref<HomeEventsListener>(this)] {
        if (HomeEventsListener* h = self.get()) {
            h->waitingForConsent_ = false;
            // Acceptance while this screen is disabled requests nothing; the cleared flag lets a
            // later start ask again.
            if (h->isActiveAndEnabled()) h->requestBanner();
        }
    });
}

void HomeEventsListener::requestBanner() {
    // A banner that cannot be asked for is no reason to stop the screen's start.
    engine::guarded("HomeEventsListener: banner request", [this] {
        engine::GameObject* o = engine().find("AdsManager");
        BaseAdsHandler* dispatcher = o ? o->getComponent<BaseAdsHandler>() : nullptr;
        if (!dispatcher) throw engine::EngineError("no ad dispatcher on \"AdsManager\"");
        // This call comes before baseAdsHandler is read, because the handler for the requested
        // type is taken from that field. The local Ref then keeps the callback on this handler
        // even if the field changes later.
        dispatcher->checkType(GlobalAdsType::ADIVERY_BANNER_STANDARD);
        engine::Ref<BaseAdsHandler> banner = dispatcher->baseAdsHandler;
        ++bannerRequests_;
        // A banner that loads after the player has left the home screen stays hidden: only a
        // home screen still showing puts it up.
        engine::Ref<HomeEventsListener> self(this);
        banner->RequestAd(2000, [banner, self](bool, const std::string&) {
            HomeEventsListener* home = self.get();
            if (!home || !home->isActiveAndEnabled()) return;
            if (BaseAdsHandler* b = banner.get()) b->Play([](bool, const std::string&) {});
        });
    });
}

// Works on the banner handler directly, not through the dispatcher, so it does not depend on which
// ad type was selected last. A banner still loading is covered by the check in the request's
// callback.
void HomeEventsListener::onDisable() {
    // Leaving the home screen takes the banner off; the next start shows it again.
    engine::GameObject* o = engine().find("AdsManager");
    auto* banner = o ? o->getComponent<AdiveryBannerAdHandler>() : nullptr;
    if (banner) banner->Hide();
}

void HomeEventsListener::playGame() {
    engine().loadScene(key(Constant::ScenesNames::GAME));
}

void HomeEventsListener::OpenSkinPanel() {
    engine().loadScene(key(Constant::ScenesNames::SKIN_MANAGER));
}

void HomeEventsListener::OpenSettingPanel() {
    engine().loadScene(key(Constant::ScenesNames::SETTING));
}

void HomeEventsListener::Share() {
    // A text set on this behaviour wins; an empty one falls back to the built-in text.
    engine::platformServices(engine()).share(Constant::Title,
                                             shareText.empty() ? Constant::TextShare() : shareText);
}

void HomeEventsListener::Exit() {
    engine::PlatformServices& services = engine::platformServices(engine());
    // On Android the app only moves to the background and keeps running; elsewhere it quits.
    if (services.isAndroid()) {
        services.sendToBackground();
    } else {
        services.quit();
    }
}

namespace {
// Shared by both reward buttons, which differ only in the kind they pass. Unlike the banner
// request, a missing flow is thrown to the caller, since the player asked for the video.
void showRewardVideo(engine::Engine& e, Constant::AdsType kind) {
    engine::GameObject* o = e.find("AdsManager");
    AdsConfig* flow = o ? o->getComponent<AdsConfig>() : nullptr;
    if (!flow) throw engine::EngineError("no rewarded-video flow on \"AdsManager\"");
    flow->ShowTapsellRewardVideo(kind);
}
}  // namespace

void HomeEventsListener::showVideoAndGetHeardReward() {
    showRewardVideo(engine(), Constant::AdsType::ADD_HEART_HOME);
}

void HomeEventsListener::showVideoAndGetCoinReward() {
    showRewardVideo(engine(), Constant::AdsType::ADD_COIN);
}

}  // namespace game
