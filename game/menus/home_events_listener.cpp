#include "game/menus/home_events_listener.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform_hub.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text_label.h"
#include "game/menus/global_private_policy.h"
#include "game/state/cripto.h"

namespace game {

namespace {
std::string key(std::string_view k) { return std::string(k); }
}  // namespace

void HomeEventsListener::start() {
    showBanner();
    grantFirstLaunch();
    showCoins();
}

void HomeEventsListener::grantFirstLaunch() {
    using Keys = Constant::SharePreferences;
    if (engine::PlayerPrefs::getInt(key(Keys::IS_FIRST), PrefDefaults::IS_FIRST) != 1) return;
    engine::PlayerPrefs::setString(key(Keys::COIN),
                                   Cripto::EncryptText(Constant::MyStatics::FirstCoin));
    engine::PlayerPrefs::setString(key(Keys::Exilar),
                                   Cripto::EncryptText(Constant::MyStatics::FirstExilar));
    engine::PlayerPrefs::setInt(key(Keys::IS_FIRST), 0);
}

void HomeEventsListener::showCoins() {
    engine::GameObject* o = engine().find(Constant::MyStatics::BuyCoinText);
    auto* label = o ? o->getComponent<engine::RtlTextLabel>() : nullptr;
    if (!label) return;
    std::string stored = engine::PlayerPrefs::getString(
        key(Constant::SharePreferences::COIN), Cripto::EncryptText(Constant::MyStatics::FirstCoin));
    label->setText(Cripto::DecryptText(stored));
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
    gate->onAccepted().addListener([self = engine::Ref<HomeEventsListener>(this)] {
        if (HomeEventsListener* h = self.get()) {
            h->waitingForConsent_ = false;
            if (h->isActiveAndEnabled()) h->requestBanner();
        }
    });
}

void HomeEventsListener::requestBanner() {
    ++bannerRequests_;
    engine::Log::info("HomeEventsListener: banner asked for");
}

void HomeEventsListener::onDisable() {}

void HomeEventsListener::playGame() { engine().loadScene(key(Constant::ScenesNames::GAME)); }

void HomeEventsListener::OpenSkinPanel() {
    engine().loadScene(key(Constant::ScenesNames::SKIN_MANAGER));
}

void HomeEventsListener::OpenSettingPanel() {
    engine().loadScene(key(Constant::ScenesNames::SETTING));
}

void HomeEventsListener::Share() {
    engine::platformServices(engine()).share(Constant::Title, shareText);
}

void HomeEventsListener::Exit() {
    engine::PlatformServices& services = engine::platformServices(engine());
    if (services.isAndroid()) {
        services.sendToBackground();
    } else {
        services.quit();
    }
}

void HomeEventsListener::showVideoAndGetHeardReward() {}
void HomeEventsListener::showVideoAndGetCoinReward() {}

}  // namespace game
