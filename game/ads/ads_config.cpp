/*
 * Takes a rewarded video from request to grant through two nested callbacks: the handler's answer
 * to RequestAd starts Play, and a successful Play leads to GiveRewardToUser, which grants the
 * reward and then tells the listeners. Either answer may come at once or much later, so the
 * callbacks hold Refs and check them again before acting. The reward kind is not captured by the
 * callbacks but read from the shared resualtType when the video ends.
 */
#include "game/ads/ads_config.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text_label.h"
#include "game/ads/base_ads_handler.h"
#include "game/ads/cafe_bazar_buy_coin.h"
#include "game/ads/toast.h"
#include "game/gameplay/game_controller.h"
#include "game/state/ads_manager.h"
#include "game/state/cripto.h"
#include "game/state/decimal_text.h"
#include "game/state/persistent_service.h"

namespace game {

namespace {
/// Both callers of the handlers ask with this timeout; the handlers do not use it.
constexpr float kRequestTimeout = 2000;
/// The object that marks a scene's own video requests.
constexpr std::string_view kScreenMarkName = "AdRequestScreen";
}  // namespace

void AdsConfig::awake() {
    if (surviveSceneLoads) keepServiceAlive(*this);
}

void AdsConfig::addRewardListener(engine::Ref<engine::Component> owner,
                                  std::function<void(Constant::AdsType)> listener) {
    rewardListeners_.push_back({std::move(owner), std::move(listener)});
}

void AdsConfig::ShowTapsellRewardVideo(Constant::AdsType kind) {
    resualtType = kind;
    engine::GameObject* managerObj = engine().find("AdsManager");
    BaseAdsHandler* found = managerObj ? managerObj->getComponent<BaseAdsHandler>() : nullptr;
    if (!found) {
        engine::Log::warning("AdsConfig: no ad dispatcher on an object named 'AdsManager'");
        return;
    }
    // The answer may come after the dispatcher or this component is destroyed; the Refs let the
    // callback notice that.
    engine::Ref<BaseAdsHandler> dispatcher(found);
    engine::Ref<AdsConfig> self(this);
    // The request belongs to the screen that made it: once that screen is gone its answer is
    // dropped, so a video asked for at home never starts in another scene.
    // Likewise a request made on the game-over panel is dropped once that game goes on, so no
    // video covers a game being played.
    engine::Ref<engine::GameObject> screen = screenMark(engine());
    // Taken now, since the callback needs the state at the time of asking. Asked on the game-over
    // panel (false) and answered in live play, the video is dropped; asked during play (true), it
    // still starts.
    const bool askedDuringPlay = duringLivePlay();
    found->checkType(GlobalAdsType::ADIVERY_VIDEO_REWARD);
    found->baseAdsHandler->RequestAd(kRequestTimeout, [self, dispatcher, screen, askedDuringPlay](
                                                          bool isLoaded, const std::string&) {
        BaseAdsHandler* d = dispatcher.get();
        AdsConfig* c = self.get();
        // An empty mark counts as a screen that is gone, so a request made with no active scene is
        // dropped too. Coming before the failure branch, this also keeps the toast off later
        // screens.
        if (!d || !c || !screen) return;
        if (!isLoaded) {
            toastKey(c->engine(), "shop_video_unavailable");
            return;
        }
        if (c->duringLivePlay() && !askedDuringPlay) {
            engine::Log::info("AdsConfig: the game went on; video request dropped");
            return;
        }
        // Chosen again because another request may have switched the dispatcher to a different
        // handler while this one waited.
        d->checkType(GlobalAdsType::ADIVERY_VIDEO_REWARD);
        // From here the screen no longer matters: a video that has started pays out even if the
        // scene changes. An unsuccessful one grants nothing and shows no toast.
        d->baseAdsHandler->Play([self](bool isSuccessShowVideo, const std::string&) {
            if (AdsConfig* c = self.get(); c && isSuccessShowVideo) c->GiveRewardToUser();
        });
    });
}

engine::Ref<engine::GameObject> AdsConfig::screenMark(engine::Engine& e) {
    engine::Scene* scene = e.activeScene();
    if (!scene) return {};
    for (const auto& root : scene->roots()) {
        // A mark already destroyed but still among the roots is passed over, so a new request is
        // not tied to a dying object.
        if (root->name() == kScreenMarkName && !root->isDestroyed()) return *root;
    }
    // An empty, inactive root of the scene's own, made once per scene at its first request.
    engine::GameObject& mark = e.createObject(std::string(kScreenMarkName));
    mark.setActive(false);
    return mark;
}

bool AdsConfig::duringLivePlay() {
    engine::GameObject* o = engine().find("GameController");
    GameController* controller = o ? o->getComponent<GameController>() : nullptr;
    // No controller counts as not playing, which lets requests from scenes without a game through.
    return controller && !controller->isGameOver();
}

void AdsConfig::GiveRewardToUser() {
    // Copied first, because a reward step that led to another request would overwrite resualtType
    // before the listeners are told.
    Constant::AdsType kind = resualtType;
    switch (kind) {
        case Constant::AdsType::ADD_COIN:
            giveCoins();
            break;
        case Constant::AdsType::GAME_OVER: {
            engine::GameObject* o = engine().find("GameController");
            GameController* controller = o ? o->getComponent<GameController>() : nullptr;
            // Only a game that is over continues.
            if (!controller || !controller->isGameOver()) return;
            controller->startAgainBeforGameOver();
            break;
        }
        // The three kinds grant the same single heart; they differ only in what the listeners
        // receive.
        case Constant::AdsType::ADD_HEART_HOME:
        case Constant::AdsType::ADD_HEART_GAME:
        case Constant::AdsType::ADD_HEART_PANEL: {
            engine::GameObject* o = engine().find("AdsManager");
            AdsManager* manager = o ? o->getComponent<AdsManager>() : nullptr;
            if (!manager) return;
            manager->addHeart(1);
            toastKey(engine(), "shop_reward_heart");
            break;
        }
        default:
            return;
    }
    // Reached only after a reward was granted: a missing manager or controller, a game not over,
    // or a kind without a case returns earlier, so listeners hear nothing.
    notifyRewarded(kind);
}

void AdsConfig::giveCoins() {
    // The fallback is encrypted like a stored balance, so the callers can decrypt the result
    // either way.
    auto readCoin = [] {
        return engine::PlayerPrefs::getString(Constant::SharePreferences::COIN,
                                              Cripto::EncryptText(Constant::MyStatics::FirstCoin));
    };
    // Reading and writing in one transaction keeps the new sum based on the very balance it
    // replaces.
    engine::PlayerPrefs::transaction([&] {
        int balance = parseDecimal(Cripto::DecryptText(readCoin()));
        // FirstCoin is both the starting balance and the reward: if it were 50, a player with
        // nothing stored would end with 100.
        int v = addChecked(balance, parseDecimal(Constant::MyStatics::FirstCoin));
        engine::PlayerPrefs::setString(Constant::SharePreferences::COIN,
                                       Cripto::EncryptText(std::to_string(v)));
    });
    // Read back from the prefs, so the toast and the label show what was stored rather than a
    // separately kept sum.
    const std::string balance = Cripto::DecryptText(readCoin());
    toastKey(engine(), "shop_reward_coins", walletLine(engine(), parseDecimal(balance)));
    engine::GameObject* label = engine().find(Constant::MyStatics::BuyCoinText);
    // The coins are already stored, so a scene without this label only misses the display update.
    if (!label) return;
    if (auto* text = label->getComponent<engine::RtlTextLabel>()) text->setText(balance);
}

void AdsConfig::notifyRewarded(Constant::AdsType kind) {
    // Iterates over a copy, because a listener may add another one and growing the vector would
    // invalidate the loop. The newcomer is first called at the next reward.
    auto listeners = rewardListeners_;
    for (auto& l : listeners) {
        // An entry whose owner is gone is skipped but stays in the list.
        if (l.owner) l.fn(kind);
    }
}

}  // namespace game
