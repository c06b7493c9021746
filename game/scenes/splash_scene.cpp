/*
 * Starts the services and audio of the whole run, then lays out the opening picture: a canvas
 * holding a full-size backdrop and, as its sibling, a small logo with a title inside. The code
 * sets the starting state and returns; the growth to full size is left to the SplashAnimation on
 * the logo.
 */
#include "game/scenes/splash_scene.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/ads/ads_services.h"
#include "game/audio/persistent_audio.h"
#include "game/menus/game_config.h"
#include "game/menus/splash_animation.h"
#include "game/scenes/scene_assets.h"
#include "game/state/constant.h"

namespace game {

namespace {
/// The splash grows from this scale to full size.
constexpr float kStartScale = 0.2f;
constexpr engine::Vec2 kLogoSize{560, 300};
constexpr engine::Color kBackdrop{0.09f, 0.11f, 0.2f, 1};
constexpr engine::Color kLogoColor{0.99f, 0.72f, 0.2f, 1};
}  // namespace

void buildSplashScene(engine::Engine& e, const SceneAssets& assets) {
    // Loaded once per launch: the services that live through the whole run are made here.
    makePersistentServices(e);
    // The sound bank is dereferenced here, so assets.sounds must not be null.
    buildPersistentAudio(e, *assets.sounds, assets.music);
    e.createObject("GameConfig").addComponent<GameConfig>();
    engine::GameObject& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<engine::Canvas>();

    engine::GameObject& backdrop = e.createObject("Backdrop", &canvasObj.transform());
    engine::rectTransformOf(backdrop).stretchToParent();
    backdrop.addComponent<engine::Image>().setColor(kBackdrop);

    // Parented to the canvas rather than the backdrop, so the backdrop stays out of the scaling
    // below.
    engine::GameObject& splash = e.createObject("Splash", &canvasObj.transform());
    engine::RectTransform& rect = engine::rectTransformOf(splash);
    // Both anchors sit on one point, so the size delta is the logo's own size.
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.setSizeDelta(kLogoSize);
    rect.setAnchoredPosition({0, 0});
    // 560 by 300 times 0.2 starts the logo at 112 by 60. The title is a child, so it scales along.
    splash.transform().setLocalScale({kStartScale, kStartScale, kStartScale});
    auto& logo = splash.addComponent<engine::Image>();
    logo.setColor(kLogoColor);
    logo.setCornerRadius(48);
    splash.addComponent<SplashAnimation>();

    engine::GameObject& title = e.createObject("Title", &splash.transform());
    engine::rectTransformOf(title).stretchToParent();
    auto& label = title.addComponent<engine::RtlTextLabel>();
    label.setFontSize(96);
    label.setBold(true);
    label.setAlignment(engine::TextAlign::Center);
    label.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    label.setColor({0.12f, 0.1f, 0.25f, 1});
    label.setText("پاندرل");
}

}  // namespace game
