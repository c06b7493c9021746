/*
 * Builds the play scene's hints, notices, pause overlay, score texts and shot effects, and ties
 * their components to the scene parts it is given. Control enters through buildGameFeel, which
 * runs the helpers one after another; they make the objects, set the links between components and
 * switch off what starts hidden. The order matters in two ways: later children of the canvas lie
 * over earlier ones, and the ammo notice and the pause menu must exist before the feedback and the
 * key steering can be linked to them.
 */
#include "game/scenes/game_scene_feel.h"

#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/i18n/localized_text.h"
#include "engine/render/particle_effect.h"
#include "engine/render/scene_components.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/vector_image.h"
#include "game/art/mesh_builder.h"
#include "game/audio/generated_sounds.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_feedback.h"
#include "game/gameplay/game_over_scores.h"
#include "game/gameplay/joy_stick.h"
#include "game/gameplay/key_steering.h"
#include "game/gameplay/offscreen_markers.h"
#include "game/gameplay/pause_menu.h"
#include "game/gameplay/play_hints.h"
#include "game/gameplay/player_movement.h"
#include "game/gameplay/score_managment.h"
#include "game/scenes/menu_widgets.h"
#include "game/scenes/scene_meshes.h"
#include "game/scenes/setting_scene.h"
#include "game/state/constant.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1, 0.82f, 0.3f, 1};

// Adds a centred text that takes no touches, so a tap on a button's caption reaches the button's
// image behind it. With a key the text comes from the string tables; with null no binding is added
// and the caller sets the text itself, as the wave number and the scores do.
engine::RtlTextLabel& label(GameObject& o, float size, Color color, const char* key = nullptr) {
    auto& l = o.addComponent<engine::RtlTextLabel>();
    l.setFontSize(size);
    l.setAlignment(engine::TextAlign::Center);
    l.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    l.setColor(color);
    l.setRaycastTarget(false);
    if (key) o.addComponent<engine::LocalizedTextBinding>(key);
    return l;
}

/// A rounded dark plate behind a message, not taking touches.
void plate(GameObject& o, float alpha = 0.55f) {
    auto& image = o.addComponent<engine::Image>();
    image.setColor({0.08f, 0.09f, 0.14f, alpha});
    image.setCornerRadius(22);
    image.setRaycastTarget(false);
}

GameObject& child(engine::Engine& e, const char* name, GameObject& parent) {
    return e.createObject(name, &parent.transform());
}

engine::AudioSourceComponent& sound(engine::Engine& e, const char* name, GameObject& parent,
                                    engine::AudioClip clip);

// The game controller is taken from the score component, so p.score.gameController must be set
// before this runs; buildAmmoNotice relies on the same.
void buildStartHint(engine::Engine& e, const PlaySceneParts& p) {
    GameObject& hint = child(e, "StartHint", p.canvas);
    // Above the player and clear of the pad and the fire button on every screen from 4:3 on.
    menu::pin(hint, {0.5f, 0.5f}, {560, 72}, {0, 170});
    plate(hint);
    // Turns touches off for the hint and what is under it, so a finger landing there still reaches
    // what lies behind.
    hint.addComponent<engine::CanvasGroup>().setBlocksRaycasts(false);
    GameObject& text = child(e, "StartHintText", hint);
    engine::rectTransformOf(text).stretchToParent();
    label(text, 30, kWhite, "game_start_hint");
    StartHint& startHint = hint.addComponent<StartHint>();
    startHint.scoreManagment = p.score;
    startHint.gameController = p.score.gameController;
}

// WaveBanner and its sound sit on a zero-sized host, and the visible plate is a child of it.
// Hiding the plate therefore leaves the object that carries the component active; on the plate
// itself the component would be switched off together with it.
void buildWaveBanner(engine::Engine& e, const PlaySceneParts& p) {
    GameObject& host = child(e, "WaveBannerHost", p.canvas);
    menu::pin(host, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& banner = child(e, "WaveBanner", host);
    menu::pin(banner, {0.5f, 0.5f}, {360, 150}, {0, 205});
    plate(banner, 0.6f);
    GameObject& caption = child(e, "WaveCaption", banner);
    menu::pin(caption, {0.5f, 1}, {340, 56}, {0, -36});
    label(caption, 36, kGold, "game_wave");
    GameObject& number = child(e, "WaveNumber", banner);
    menu::pin(number, {0.5f, 0}, {340, 80}, {0, 50});
    auto& numberLabel = label(number, 64, kWhite);
    numberLabel.setBold(true);
    numberLabel.setText("1");
    WaveBanner& w = host.addComponent<WaveBanner>();
    w.scoreManagment = p.score;
    w.banner = banner;
    w.number = engine::Ref<engine::TextLabel>(&numberLabel);
    w.sound = host.addComponent<engine::AudioSourceComponent>(notification());
    banner.setActive(false);
}

// Splits host and plate as the wave banner does. The returned component goes on to buildFeedback,
// which stores it as ammoNotice.
TimedNotice& buildAmmoNotice(engine::Engine& e, const PlaySceneParts& p) {
    GameObject& host = child(e, "NoticeHost", p.canvas);
    menu::pin(host, {1, 0}, {0, 0}, {-200, 360});
    GameObject& notice = child(e, "NoBulletsNotice", host);
    menu::pin(notice, {0.5f, 0.5f}, {330, 64}, {-40, 0});
    plate(notice, 0.7f);
    GameObject& text = child(e, "NoBulletsText", notice);
    engine::rectTransformOf(text).stretchToParent();
    label(text, 30, {1, 0.55f, 0.45f, 1}, "game_no_bullets");
    TimedNotice& n = host.addComponent<TimedNotice>();
    n.notice = notice;
    n.gameController = p.score.gameController;
    notice.setActive(false);
    return n;
}

// Makes the look and the Button component but attaches no action: the caller adds the listener.
// The position counts from the parent's centre.
GameObject& overlayButton(engine::Engine& e, const char* name, GameObject& parent, Vec2 at,
                          Color color, const char* key) {
    GameObject& b = child(e, name, parent);
    menu::pin(b, {0.5f, 0.5f}, {300, 84}, at);
    auto& image = b.addComponent<engine::Image>();
    image.setColor(color);
    image.setCornerRadius(24);
    b.addComponent<engine::Button>();
    GameObject& text = child(e, "Label", b);
    engine::rectTransformOf(text).stretchToParent();
    label(text, 34, kWhite, key);
    return b;
}

/// The settings over the paused game: above the pause overlay, taking every touch, their Back
/// returning to it.
GameObject& buildPauseSettings(engine::Engine& e, GameObject& host,
                               const engine::Ref<PauseMenu>& menu) {
    GameObject& sheet = child(e, "PauseSettings", host);
    engine::rectTransformOf(sheet).stretchToParent();
    sheet.addComponent<engine::Image>().setColor({0.06f, 0.07f, 0.11f, 0.97f});
    // Holds a handle to the menu, not a plain reference, so a call that comes after the menu is
    // destroyed does nothing.
    buildSettingsControls(e, sheet.transform(), &sheet.transform(), [menu] {
        if (PauseMenu* m = menu.get()) m->closeSettings();
    });
    sheet.setActive(false);
    return sheet;
}

/// The HUD's pause control in the top corner away from the bullets, clear of the score; made
/// before the overlay so the overlay covers it.
void buildPauseButton(engine::Engine& e, const PlaySceneParts& p) {
    GameObject& button = child(e, "PauseButton", p.canvas);
    menu::pin(button, {1, 1}, {92, 92}, {-74, -62});
    // The icon draws the button; the clear face takes the taps over the whole square.
    auto& face = button.addComponent<engine::Image>();
    face.setColor({1, 1, 1, 0});
    // The menu does not exist yet when this button is made, so it is looked up at each tap, and a
    // tap that finds none does nothing. The engine is captured by reference and must outlive the
    // button.
    button.addComponent<engine::Button>().onClick().addListener([&e] {
        if (PauseMenu* m = findPauseMenu(e)) m->pause();
    });
    GameObject& icon = child(e, "PauseButtonIcon", button);
    menu::pin(icon, {0.5f, 0.5f}, {80, 80}, {0, 0});
    auto& picture = icon.addComponent<engine::VectorImage>();
    picture.setIcon("pause");
    picture.setRaycastTarget(false);
    p.controller.pauseBtn = button;
}

// The host stays active and carries PauseMenu; the overlay under it starts hidden. The settings
// sheet is a second child of the host, made after the overlay so that it lies above it, and can be
// shown or hidden independently.
PauseMenu& buildPause(engine::Engine& e, const PlaySceneParts& p) {
    GameObject& host = child(e, "Pause", p.canvas);
    engine::rectTransformOf(host).stretchToParent();
    GameObject& overlay = child(e, "PauseOverlay", host);
    engine::rectTransformOf(overlay).stretchToParent();
    // The dimmed screen takes every touch, so nothing under it is pressed while paused.
    auto& dim = overlay.addComponent<engine::Image>();
    dim.setColor({0.03f, 0.04f, 0.08f, 0.62f});
    // The settings button comes with the settings scene.
    const bool settings = e.hasScene(std::string(Constant::ScenesNames::SETTING));
    const float buttonStep = 106;
    GameObject& card = child(e, "PauseCard", overlay);
    // A third button needs one more step of height: 360 units for two buttons, 466 for three.
    menu::pin(card, {0.5f, 0.5f}, {520, settings ? 360 + buttonStep : 360}, {0, 0});
    auto& cardImage = card.addComponent<engine::Image>();
    cardImage.setColor({0.12f, 0.13f, 0.2f, 1});
    cardImage.setCornerRadius(28);
    GameObject& title = child(e, "PauseTitle", card);
    menu::pin(title, {0.5f, 1}, {460, 80}, {0, -62});
    label(title, 52, kGold, "game_paused").setBold(true);

    PauseMenu& menu = host.addComponent<PauseMenu>();
    menu.overlay = overlay;
    menu.joyStick = p.joyStick;
    engine::Ref<PauseMenu> ref(&menu);
    // Pairs a button's look with the PauseMenu method it calls, so one loop can build and wire
    // them from top to bottom.
    struct Entry {
        const char* name;
        Color color;
        const char* key;
        void (PauseMenu::*action)();
    };
    std::vector<Entry> entries = {
        {"PauseResumeButton", {0.35f, 0.78f, 0.45f, 1}, "game_resume", &PauseMenu::resume}};
    if (settings) {
        entries.push_back({"PauseSettingsButton",
                           {0.55f, 0.5f, 0.7f, 1},
                           "home_settings",
                           &PauseMenu::gotoSettings});
    }
    entries.push_back(
        {"PauseHomeButton", {0.3f, 0.45f, 0.85f, 1}, "game_over_home", &PauseMenu::gotoHome});
    // Height of the first button over the card's centre. With settings it is 106 * 0.5 + 6 = 59,
    // and the loop steps down by 116, giving 59, -57 and -173; without settings the two buttons
    // are at 6 and -110. The buttons are 84 high, so 32 units stay free between neighbours.
    float y = (settings ? buttonStep * 0.5f : 0) + 6;
    for (const Entry& entry : entries) {
        GameObject& button = overlayButton(e, entry.name, card, {0, y}, entry.color, entry.key);
        // Back over the pause overlay closes it: the game resumes.
        if (entry.action == &PauseMenu::resume) engine::closeOnBack(overlay, button);
        // Both captures are copies: the entries vector is gone by the time the button is clicked,
        // and the handle tells whether the menu still exists.
        button.getComponent<engine::Button>()->onClick().addListener([ref, action = entry.action] {
            if (PauseMenu* m = ref.get()) (m->*action)();
        });
        y -= buttonStep + 10;
    }
    // Without the settings scene no sheet is made and menu.settings keeps its default, matching
    // the missing settings button.
    if (settings) menu.settings = buildPauseSettings(e, host, ref);
    overlay.setActive(false);
    return menu;
}

void buildScoreTexts(engine::Engine& e, const PlaySceneParts& p) {
    GameObject& panel = p.gameOverPanel;
    // Beside the title, in the panel's top band, so the row of buttons below keeps its room.
    // In reading order: this game's score first (on the left in English, mirrored to the right
    // under a right-to-left language).
    struct Block {
        const char* captionName;
        const char* key;
        const char* valueName;
        float x;
    };
    constexpr float kBlockX = 290;
    // The order is relied on below: index 0 is this game's score, drawn white and stored as
    // scoreText; index 1 is the best score, drawn gold and stored as bestText.
    const Block blocks[] = {{"GameOverScoreCaption", "score", "GameOverScoreText", -kBlockX},
                            {"GameOverBestCaption", "best_score", "GameOverBestText", kBlockX}};
    engine::Ref<engine::TextLabel> values[2];
    for (int i = 0; i < 2; ++i) {
        const Block& b = blocks[i];
        GameObject& caption = child(e, b.captionName, panel);
        menu::pin(caption, {0.5f, 1}, {160, 30}, {b.x, -28}).followReadingDirection();
        label(caption, 22, {0.8f, 0.82f, 0.9f, 1}, b.key);
        GameObject& value = child(e, b.valueName, panel);
        menu::pin(value, {0.5f, 1}, {160, 48}, {b.x, -68}).followReadingDirection();
        auto& l = label(value, 42, i == 0 ? kWhite : kGold);
        l.setBold(true);
        l.setText("0");
        values[i] = engine::Ref<engine::TextLabel>(&l);
    }
    GameOverScores& scores = panel.addComponent<GameOverScores>();
    scores.scoreText = values[0];
    scores.bestText = values[1];

    // The new-best ribbon rides the panel's top edge above the best score.
    GameObject& ribbon = child(e, "NewBestBanner", panel);
    // Shares kBlockX with the best-score block and mirrors the same way, so it stays above that
    // block in either reading direction.
    menu::pin(ribbon, {0.5f, 1}, {220, 46}, {kBlockX, 26}).followReadingDirection();
    auto& ribbonImage = ribbon.addComponent<engine::Image>();
    ribbonImage.setColor({0.93f, 0.36f, 0.3f, 1});
    ribbonImage.setCornerRadius(23);
    ribbonImage.setRaycastTarget(false);
    GameObject& ribbonText = child(e, "NewBestText", ribbon);
    engine::rectTransformOf(ribbonText).stretchToParent();
    label(ribbonText, 26, kWhite, "game_over_new_best").setBold(true);
    scores.newBestBanner = ribbon;
    scores.newBestSound = sound(e, "NewBestSound", panel, win());
    ribbon.setActive(false);
}

void buildMarkers(engine::Engine& e, const PlaySceneParts& p) {
    GameObject& markers = child(e, "OffscreenMarkers", p.canvas);
    engine::rectTransformOf(markers).stretchToParent();
    // The camera part must carry a Camera component, since the handle is taken from it here.
    markers.addComponent<OffscreenMarkers>().camera =
        engine::Ref<engine::Camera>(p.camera.getComponent<engine::Camera>());
    // Drawn under the HUD's controls: the first child of the canvas.
    markers.transform().setSiblingIndex(0);
}

// Makes a child object just for this source, so several sounds can hang under one parent, and
// hiding a sibling such as the ribbon leaves the sound's object active.
engine::AudioSourceComponent& sound(engine::Engine& e, const char* name, GameObject& parent,
                                    engine::AudioClip clip) {
    return child(e, name, parent).addComponent<engine::AudioSourceComponent>(std::move(clip));
}

// The feedback object is created without a parent, apart from the canvas, and holds the sounds and
// the death burst. The muzzle flash hangs under the gun instead, so that it follows the gun's
// movement and turning.
void buildFeedback(engine::Engine& e, SceneMeshes& meshes, const PlaySceneParts& p,
                   TimedNotice& notice) {
    GameObject& fxObj = e.createObject("GameFeedback");
    GameFeedback& fx = fxObj.addComponent<GameFeedback>();
    fx.cameraRig = engine::Ref<PlayerMovement>(p.camera.getComponent<PlayerMovement>());
    fx.ammoNotice = notice;

    GameObject& flash = child(e, "MuzzleFlash", p.gun);
    flash.transform().setLocalScale({0.32f, 0.32f, 0.5f});
    flash.addComponent<engine::MeshRenderer>(
        meshes.get("muzzle-flash",
                   [] {
                       return art::icosphere(0.5f, {1, 0.95f, 0.55f}, 1);
                   }),
        Color{1.6f, 1.5f, 1.0f, 1});
    flash.setActive(false);
    fx.muzzleFlash = flash;

    fx.shotSound = sound(e, "ShotSound", fxObj, gunShot());
    fx.emptySound = sound(e, "EmptySound", fxObj, emptyClick());
    fx.caughtSound = sound(e, "CaughtSound", fxObj, playerCaught());
    GameObject& burst = child(e, "DeathBurst", fxObj);
    // A burst of 90 particles, more than twice the 40 of kExplosionParticles that an enemy gets.
    fx.deathBurst = burst.addComponent<engine::ParticleEffect>(Color{1, 0.85f, 0.35f, 1}, 90);
}

}  // namespace

// The markers put themselves at the bottom of the canvas, and the pause menu is the last canvas
// child made here, so its dimmed screen covers what was built before it. Key steering goes on the
// joystick's object and needs the finished menu; feedback needs the notice. Keep these
// dependencies when adding or moving a step.
void buildGameFeel(engine::Engine& e, SceneMeshes& meshes, const PlaySceneParts& p) {
    buildMarkers(e, p);
    buildStartHint(e, p);
    buildWaveBanner(e, p);
    TimedNotice& notice = buildAmmoNotice(e, p);
    buildScoreTexts(e, p);
    buildPauseButton(e, p);
    PauseMenu& pause = buildPause(e, p);
    KeySteering& keys = p.joyStick.gameObject().addComponent<KeySteering>();
    keys.joyStick = p.joyStick;
    keys.fireButton = p.fireButton;
    keys.pauseMenu = pause;
    buildFeedback(e, meshes, p, notice);
}

}  // namespace game
