/*
 * Builds a small home screen in code: a title, two balances and a button that loads the play
 * scene. The persistent services are made first, because the balances and the banner then look up
 * the manager objects by name. The balances are read once, while the scene is built; the banner is
 * asked for later, when the scene's behaviours start.
 */
#include "game/scenes/home_placeholder_scene.h"

#include <exception>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/i18n/localized_text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/ads/ads_services.h"
#include "game/ads/base_ads_handler.h"
#include "game/state/ads_manager.h"
#include "game/state/coin_manager.h"
#include "game/state/constant.h"

namespace game {

namespace {

// Makes a label without text, placed from the parent's centre; the caller sets the words. The box
// is 600 wide and 1.6 times the font size tall, so a size of 40 gets 64 units.
engine::RtlTextLabel& label(engine::Engine& e, const char* name, engine::Transform& parent,
                            engine::Vec2 position, float size) {
    engine::GameObject& o = e.createObject(name, &parent);
    engine::RectTransform& r = engine::rectTransformOf(o);
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.setSizeDelta({600, size * 1.6f});
    r.setAnchoredPosition(position);
    auto& text = o.addComponent<engine::RtlTextLabel>();
    text.setFontSize(size);
    text.setAlignment(engine::TextAlign::Center);
    text.setColor({1, 1, 1, 1});
    text.setRaycastTarget(false);
    return text;
}

/// Asks for the banner when the scene starts and shows it once it has loaded.
class PlaceholderHomeBanner : public engine::Behaviour {
  public:
    // Without an "AdsManager" object, or without a handler on it, the scene simply stays without a
    // banner.
    void start() override {
        engine::GameObject* o = engine().find("AdsManager");
        BaseAdsHandler* dispatcher = o ? o->getComponent<BaseAdsHandler>() : nullptr;
        if (!dispatcher) return;
        // This has to come before the next line: it tells the dispatcher which kind of
        // advertisement is wanted, and baseAdsHandler is read right after it.
        dispatcher->checkType(GlobalAdsType::ADIVERY_BANNER_STANDARD);
        engine::Ref<BaseAdsHandler> banner = dispatcher->baseAdsHandler;
        // The answer can arrive after the scene has been left, so the callback holds a handle and
        // checks it again before it plays the banner.
        banner->RequestAd(2000, [banner](bool, const std::string&) {
            if (BaseAdsHandler* b = banner.get()) b->Play([](bool, const std::string&) {});
        });
    }
};

}  // namespace

void buildHomePlaceholderScene(engine::Engine& e) {
    makePersistentServices(e);
    engine::GameObject& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<engine::Canvas>();
    engine::Transform& root = canvasObj.transform();
    engine::GameObject& backdrop = e.createObject("Backdrop", &root);
    engine::rectTransformOf(backdrop).stretchToParent();
    backdrop.addComponent<engine::Image>().setColor({0.1f, 0.13f, 0.22f, 1});

    label(e, "Title", root, {0, 220}, 72).setText("پاندرل");
    // Both labels are made before the balances are read, so objects with these names exist even if
    // the reading fails.
    engine::RtlTextLabel& coins = label(e, "BuyCoinText", root, {-160, 100}, 40);
    engine::RtlTextLabel& hearts = label(e, "txtHeart", root, {160, 100}, 40);
    // An exception from the stored data costs only the numbers: it is logged and the rest of the
    // screen, with its play button, is still built. The coins are read first, so they stay on
    // screen when only the hearts fail.
    try {
        coins.setText(e.find("CoinManager")->getComponent<CoinManager>()->getAllCoin());
        AdsManager* ads = e.find("AdsManager")->getComponent<AdsManager>();
        hearts.setText(std::to_string(ads->heartManager->getAllHeart()));
    } catch (const std::exception& ex) {
        engine::Log::warning(std::string("Home: the balances could not be read: ") + ex.what());
    }

    engine::GameObject& play = e.createObject("PlayButton", &root);
    engine::RectTransform& r = engine::rectTransformOf(play);
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.setSizeDelta({320, 100});
    r.setAnchoredPosition({0, -80});
    auto& face = play.addComponent<engine::Image>();
    face.setColor({0.35f, 0.72f, 0.45f, 1});
    face.setCornerRadius(28);
    // The click listener outlives this function, so it keeps a pointer to the engine and not to
    // any local.
    engine::Engine* engine = &e;
    play.addComponent<engine::Button>().onClick().addListener(
        [engine] { engine->loadScene(std::string(Constant::ScenesNames::GAME)); });
    // The caption fills the button but takes no touches, so a press on the words lands on the
    // button's face.
    engine::GameObject& caption = e.createObject("PlayLabel", &play.transform());
    engine::rectTransformOf(caption).stretchToParent();
    auto& text = caption.addComponent<engine::RtlTextLabel>();
    text.setFontSize(40);
    text.setAlignment(engine::TextAlign::Center);
    text.setColor({1, 1, 1, 1});
    text.setRaycastTarget(false);
    caption.addComponent<engine::LocalizedTextBinding>("home_play");
    // Placed on the canvas object, so the banner request belongs to this scene and starts with it.
    canvasObj.addComponent<PlaceholderHomeBanner>();
}

}  // namespace game
