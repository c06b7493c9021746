#include "game/scenes/game_scene.h"

#include <functional>
#include <string>

#include "engine/i18n/localized_text.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/scene_components.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/vector_image.h"
#include "game/ads/ads_config.h"
#include "game/ads/ads_services.h"
#include "game/art/props.h"
#include "game/art/skins.h"
#include "game/audio/game_music_player.h"
#include "game/gameplay/arena_bounds.h"
#include "game/gameplay/continue_grace.h"
#include "game/gameplay/fire_button_look.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_feedback.h"
#include "game/gameplay/game_over_panel_manager.h"
#include "game/gameplay/joy_stick.h"
#include "game/gameplay/player.h"
#include "game/gameplay/player_movement.h"
#include "game/gameplay/score_managment.h"
#include "game/scenes/collision_groups.h"
#include "game/scenes/game_scene_feel.h"
#include "game/scenes/game_templates.h"
#include "game/scenes/menu_widgets.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/scene_meshes.h"
#include "game/scenes/storage_notice_ui.h"
#include "game/state/heart_manager.h"

namespace game {

namespace {

using namespace game_scene;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

GameObject& buildPlayer(engine::Engine& e, SceneMeshes& meshes) {
    GameObject& player = e.createObject("Player");
    player.setTag("Player");
    player.transform().setLocalScale({kPlayerScale, kPlayerScale, kPlayerScale});
    GameObject& gun = e.createObject("gun", &player.transform());
    gun.transform().setLocalPosition(gunLocalPosition(kPlayerScale));
    // The skin takes the placeholder's local scale as its world scale: the player's own.
    e.createObject("SkinTemp", &player.transform())
        .transform()
        .setLocalScale({kPlayerScale, kPlayerScale, kPlayerScale});
    // A cyan disc of light under the player, so it stands out from the floor and the enemies.
    GameObject& ring = e.createObject("PlayerRing", &player.transform());
    ring.transform().setLocalPosition({0, 0.02f, 0});
    ring.addComponent<engine::MeshRenderer>(
        meshes.get("player-ring", [] { return art::playerRingMesh(); }));

    Player& p = player.addComponent<Player>();
    p.bullet = templates::kBullet;
    p.gun = gun;
    auto& capsule = player.addComponent<engine::CapsuleCollider>(
        templates::kPlayerColliderRadius, templates::kPlayerColliderHeight, engine::Axis::Y,
        Vec3{0, templates::kPlayerColliderHeight * 0.5f, 0});
    capsule.setCollisionGroup(groups::kPlayer, groups::kPlayerMask);
    auto& rb = player.addComponent<engine::Rigidbody>();
    rb.setKinematic(true);
    rb.setUseGravity(false);
    // The player is moved by its transform, so the walls hold it through its bounds.
    // The body's collider is scaled with the player.
    player.addComponent<ArenaBounds>(kArenaSize * 0.5f - kWallThickness * 0.5f -
                                     templates::kPlayerColliderRadius * kPlayerScale);
    return player;
}

void buildArena(engine::Engine& e, SceneMeshes& meshes) {
    GameObject& ground = e.createObject("Ground");
    ground.transform().setLocalScale({kArenaSize, 1, kArenaSize});
    ground.addComponent<engine::MeshRenderer>(meshes.get("floor", [] { return art::floorMesh(); }));
    // The land beyond the walls, so the fixed camera never looks into a void at the edge.
    GameObject& land = e.createObject("Surroundings");
    constexpr float kLandReach = 90;
    land.addComponent<engine::MeshRenderer>(
            meshes.get("surroundings",
                       [] { return art::surroundingsMesh(kArenaSize, kLandReach); }))
        // It spans the whole land: seen whenever any of it is.
        .setBoundingRadius((kArenaSize * 0.5f + kLandReach) * 1.42f);

    struct Side {
        const char* name;
        Vec3 position;
        Vec3 scale;
    };
    const float half = kArenaSize * 0.5f + kWallThickness * 0.5f;
    const float length = kArenaSize + 2 * kWallThickness;
    const Side sides[] = {
        {"WallNorth", {0, kWallHeight * 0.5f, half}, {length, kWallHeight, kWallThickness}},
        {"WallSouth", {0, kWallHeight * 0.5f, -half}, {length, kWallHeight, kWallThickness}},
        {"WallEast", {half, kWallHeight * 0.5f, 0}, {kWallThickness, kWallHeight, length}},
        {"WallWest", {-half, kWallHeight * 0.5f, 0}, {kWallThickness, kWallHeight, length}},
    };
    for (const Side& s : sides) {
        GameObject& wall = e.createObject(s.name);
        wall.setTag("Wall");
        wall.transform().setLocalPosition(s.position);
        wall.transform().setLocalScale(s.scale);
        wall.addComponent<engine::MeshRenderer>(meshes.get("wall", [] { return art::wallMesh(); }));
        wall.addComponent<Wall>();
        wall.addComponent<engine::BoxCollider>(Vec3{1, 1, 1})
            .setCollisionGroup(groups::kWall, groups::kWallMask);
    }
}

GameObject& uiObject(engine::Engine& e, const char* name, engine::Transform& parent) {
    return e.createObject(name, &parent);
}

struct PanelButtonLook {
    const char* name;
    const char* icon;  ///< the icon by name (assets/icons/<name>.svg)
    const char* textKey;
    engine::Color color;
    float x;
    float iconX = 0;  ///< the icon's offset from the middle (left of a count beside it)
};

/// Centres of the panel's four buttons along its bottom edge.
constexpr float kPanelButtonX[] = {-279, -93, 93, 279};
// The centres above are 186 apart, so a width of 176 leaves 10 between neighbours. A wider button
// needs new centres as well.
constexpr Vec2 kPanelButtonSize{176, 100};

/// One button of the game-over panel: a rounded face, an icon at the top, a caption below.
GameObject& panelButton(engine::Engine& e, GameObject& panel, const PanelButtonLook& look,
                        std::function<void()> onClick) {
    GameObject& button = uiObject(e, look.name, panel.transform());
    menu::pin(button, {0.5f, 0}, kPanelButtonSize, {look.x, 24 + kPanelButtonSize.y * 0.5f});
    auto& face = button.addComponent<engine::Image>();
    face.setColor(look.color);
    face.setCornerRadius(20);
    button.addComponent<engine::Button>().onClick().addListener(std::move(onClick));
    GameObject& icon = uiObject(e, (std::string(look.name) + "Icon").c_str(), button.transform());
    menu::pin(icon, {0.5f, 1}, {44, 44}, {look.iconX, -30});
    auto& picture = icon.addComponent<engine::VectorImage>();
    picture.setIcon(look.icon);
    picture.setRaycastTarget(false);
    GameObject& caption =
        uiObject(e, (std::string(look.name) + "Label").c_str(), button.transform());
    menu::pin(caption, {0.5f, 0}, {kPanelButtonSize.x - 12, 40}, {0, 26});
    auto& text = caption.addComponent<engine::RtlTextLabel>();
    text.setFontSize(23);
    text.setAlignment(engine::TextAlign::Center);
    text.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    text.setColor({1, 1, 1, 1});
    text.setRaycastTarget(false);
    caption.addComponent<engine::LocalizedTextBinding>(look.textKey);
    return button;
}

/// Dark edge round the HUD's white text, so it reads on the light floor as on the dark walls.
constexpr engine::Color kHudOutline{0.06f, 0.07f, 0.12f, 0.9f};

// Carries what buildHud made to buildGameScene for wiring. The pointers own nothing, and each is
// filled before buildHud returns.
struct Hud {
    JoyStick* joyStick = nullptr;
    GameObject* pad = nullptr;
    GameObject* fireButton = nullptr;
    engine::RtlTextLabel* scoreText = nullptr;
    GameObject* panel = nullptr;
    GameObject* canvas = nullptr;
};

/// The touch area on the left that steers the player, with its pad and the pad's handle.
JoyStick& buildJoyStick(engine::Engine& e, engine::Transform& root, GameObject& player) {
    GameObject& area = uiObject(e, "JoyStick", root);
    engine::RectTransform& areaRect = engine::rectTransformOf(area);
    areaRect.setAnchors({0, 0}, {kJoyStickAreaWidth, 1});
    areaRect.setSizeDelta({0, 0});
    areaRect.setAnchoredPosition({0, 0});
    area.addComponent<engine::Image>().setColor({1, 1, 1, 0});

    GameObject& pad = uiObject(e, "Pad", area.transform());
    engine::RectTransform& padRect = menu::pin(pad, {0, 0}, {kPadSize, kPadSize}, kPadRest);
    auto& padImage = pad.addComponent<engine::Image>();
    // Translucent, so an enemy under the pad stays in sight.
    padImage.setColor({1, 1, 1, 0.22f});
    padImage.setCornerRadius(kPadSize * 0.5f);
    padImage.setRaycastTarget(false);

    GameObject& handle = uiObject(e, "Handle", pad.transform());
    engine::RectTransform& handleRect =
        menu::pin(handle, {0.5f, 0.5f}, {kHandleSize, kHandleSize}, {0, 0});
    auto& handleImage = handle.addComponent<engine::Image>();
    handleImage.setColor({1, 1, 1, 0.55f});
    handleImage.setCornerRadius(kHandleSize * 0.5f);
    handleImage.setRaycastTarget(false);

    JoyStick& joy = area.addComponent<JoyStick>();
    joy.player = player;
    joy.moveSpeed = kJoyStickMoveSpeed;
    joy.pad = padRect;
    joy.handle = handleRect;
    return joy;
}

/// The round fire button at the bottom right: fires the player's gun, its face showing
/// whether the gun is loaded.
GameObject& buildFireButton(engine::Engine& e, engine::Transform& root, GameObject& player) {
    GameObject& fire = uiObject(e, "FireButton", root);
    menu::pin(fire, {1, 0}, {kFireButtonSize, kFireButtonSize}, kFireButtonFromBottomRight);
    auto& fireImage = fire.addComponent<engine::Image>();
    fireImage.setCornerRadius(kFireButtonSize * 0.5f);
    GameObject& fireIcon = uiObject(e, "FireButtonIcon", fire.transform());
    menu::pin(fireIcon, {0.5f, 0.5f}, {kFireButtonSize * 0.5f, kFireButtonSize * 0.5f}, {0, 0});
    auto& fireIconImage = fireIcon.addComponent<engine::VectorImage>();
    fireIconImage.setIcon("fire");
    fireIconImage.setRaycastTarget(false);
    auto& fireLook = fire.addComponent<FireButtonLook>();
    fireLook.player = engine::Ref<Player>(player.getComponent<Player>());
    fireLook.face = engine::Ref<engine::Graphic>(&fireImage);
    fireLook.icon = engine::Ref<engine::Graphic>(&fireIconImage);
    fireImage.setColor(fireLook.loadedColor);
    engine::Ref<Player> gun(player.getComponent<Player>());
    fire.addComponent<engine::Button>().onClick().addListener([gun] {
        if (Player* p = gun.get()) fireAndReport(p->engine(), *p);
    });
    return fire;
}

/// The bullets left, with their caption, at the top left.
void buildBulletCount(engine::Engine& e, engine::Transform& root) {
    GameObject& caption = uiObject(e, "BulletCaption", root);
    menu::pin(caption, {0, 1}, {220, 40}, {150, -24});
    auto& captionLabel = caption.addComponent<engine::RtlTextLabel>();
    captionLabel.setFontSize(24);
    captionLabel.setAlignment(engine::TextAlign::Left);
    captionLabel.setColor({1, 1, 1, 1});
    captionLabel.setOutline(kHudOutline, 2.5f);
    caption.addComponent<engine::LocalizedTextBinding>("game_bullets");

    GameObject& bullets = uiObject(e, "BulletText", root);
    menu::pin(bullets, {0, 1}, {220, 64}, {150, -78});
    auto& bulletLabel = bullets.addComponent<engine::TextLabel>();
    bulletLabel.setText("0");
    bulletLabel.setFontSize(40);
    bulletLabel.setColor({1, 1, 1, 1});
    bulletLabel.setOutline(kHudOutline, 3);
}

/// The score at the top middle.
engine::RtlTextLabel& buildScoreText(engine::Engine& e, engine::Transform& root) {
    GameObject& score = uiObject(e, "ScoreText", root);
    menu::pin(score, {0.5f, 1}, {420, 64}, {0, -56});
    auto& scoreLabel = score.addComponent<engine::RtlTextLabel>();
    scoreLabel.setText("Score : 0");
    scoreLabel.setFontSize(40);
    scoreLabel.setAlignment(engine::TextAlign::Center);
    scoreLabel.setColor({1, 1, 1, 1});
    scoreLabel.setOutline(kHudOutline, 3);
    return scoreLabel;
}

/// The game-over panel's face and title, its manager and the panel's own ad flow; it waits
/// out of view.
GameOverPanelManager& buildGameOverFrame(engine::Engine& e, GameObject& panel) {
    menu::pin(panel, {0.5f, 0.5f}, kPanelSize, {0, 0});
    panel.transform().setLocalPosition({0, kPanelHiddenY, 0});
    auto& panelImage = panel.addComponent<engine::Image>();
    panelImage.setColor({0.12f, 0.13f, 0.2f, 1});
    panelImage.setCornerRadius(28);
    GameOverPanelManager& manager = panel.addComponent<GameOverPanelManager>();
    manager.heartManager = panel.addComponent<HeartManager>();
    // The panel's own flow for its video button; the panel stays in this scene.
    panel.addComponent<AdsConfig>().surviveSceneLoads = false;
    GameObject& title = uiObject(e, "GameOverTitle", panel.transform());
    // Between the score and the best, which stand in the panel's top corners.
    menu::pin(title, {0.5f, 1}, {400, 80}, {0, -60});
    auto& titleLabel = title.addComponent<engine::RtlTextLabel>();
    titleLabel.setFontSize(52);
    titleLabel.setBold(true);
    titleLabel.setAlignment(engine::TextAlign::Center);
    titleLabel.setColor({1, 0.82f, 0.3f, 1});
    title.addComponent<engine::LocalizedTextBinding>("game_over_title");
    return manager;
}

/// The count of hearts stored, beside the heart button's icon.
engine::RtlTextLabel& buildHeartNumber(engine::Engine& e, GameObject& heartButton) {
    GameObject& heartNumber = uiObject(e, "HeartNumber", heartButton.transform());
    menu::pin(heartNumber, {0.5f, 1}, {60, 48}, {34, -30});
    auto& heartLabel = heartNumber.addComponent<engine::RtlTextLabel>();
    heartLabel.setFontSize(36);
    heartLabel.setBold(true);
    heartLabel.setAlignment(engine::TextAlign::Left);
    heartLabel.setColor({1, 1, 1, 1});
    heartLabel.setRaycastTarget(false);
    return heartLabel;
}

/// The game-over panel with its four buttons (use a heart, watch a video, home, play again),
/// each calling its operation on the panel's manager.
GameObject& buildGameOverPanel(engine::Engine& e, engine::Transform& root) {
    GameObject& panel = uiObject(e, "GameOverPanel", root);
    GameOverPanelManager& manager = buildGameOverFrame(e, panel);

    engine::Ref<GameOverPanelManager> ref(manager);
    auto action = [ref](void (GameOverPanelManager::*method)()) {
        return [ref, method] {
            if (GameOverPanelManager* m = ref.get()) (m->*method)();
        };
    };
    PanelButtonLook heartLook{
        "HeartButton", "heart", "game_over_use_heart", {0.86f, 0.3f, 0.36f, 1}, kPanelButtonX[0]};
    heartLook.iconX = -24;  // the hearts' count stands on its right
    GameObject& heart = panelButton(e, panel, heartLook, action(&GameOverPanelManager::UseHeart));
    engine::RtlTextLabel& heartLabel = buildHeartNumber(e, heart);
    GameObject& video = panelButton(
        e, panel,
        {"VideoButton", "video", "game_over_watch_video", {0.47f, 0.4f, 0.9f, 1}, kPanelButtonX[1]},
        action(&GameOverPanelManager::showAds));
    GameObject& home = panelButton(
        e, panel,
        {"HomeButton", "back", "game_over_home", {0.3f, 0.45f, 0.66f, 1}, kPanelButtonX[2]},
        action(&GameOverPanelManager::gotoHome));
    // Back on the game-over panel leaves for Home, as its home button does.
    engine::closeOnBack(panel, home);
    panelButton(e, panel,
                {"PlayAgainButton",
                 "play",
                 "game_over_play_again",
                 {0.35f, 0.72f, 0.45f, 1},
                 kPanelButtonX[3]},
                action(&GameOverPanelManager::reloadGame));
    manager.heartButtonObj = heart;
    manager.heartNumber = heartLabel;
    manager.showAdsButtonObj = video;
    return panel;
}

/// The play scene's canvas: the controls, the counters and the game-over panel.
Hud buildHud(engine::Engine& e, GameObject& player) {
    Hud hud;
    GameObject& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<engine::Canvas>().setMatchWidthOrHeight(kCanvasMatchHeight);
    engine::Transform& root = canvasObj.transform();
    hud.canvas = &canvasObj;
    hud.joyStick = &buildJoyStick(e, root, player);
    hud.pad = &hud.joyStick->pad->gameObject();
    hud.fireButton = &buildFireButton(e, root, player);
    buildBulletCount(e, root);
    hud.scoreText = &buildScoreText(e, root);
    hud.panel = &buildGameOverPanel(e, root);
    return hud;
}

}  // namespace

engine::Vec3 game_scene::gunLocalPosition(float playerScale) {
    const Vec3 muzzle = art::skinMuzzleOffset(0);
    return {muzzle.x / playerScale, muzzle.y, muzzle.z};
}

void buildGameScene(engine::Engine& e, const SceneAssets& assets) {
    SceneMeshes& meshes = *assets.meshes;
    // Loaded without the splash (the driver's load, --scene), the play scene makes the services.
    makePersistentServices(e);
    // The player is made first: its gun's start step runs before the controller's, so the first
    // wave's grant includes the gun's per-wave bonus.
    GameObject& player = buildPlayer(e, meshes);

    GameObject& camera = e.createObject("MainCamera");
    camera.transform().setPosition(player.transform().position() + kCameraOffset);
    camera.transform().setRotation(engine::Quat::lookRotation(kCameraAim - kCameraOffset));
    camera.addComponent<engine::Camera>();
    camera.addComponent<PlayerMovement>().player = player;

    GameObject& light = e.createObject("Directional Light");
    light.transform().setRotation(engine::Quat::euler(55, -35, 0));
    light.addComponent<engine::DirectionalLight>();

    buildArena(e, meshes);
    Hud hud = buildHud(e, player);

    GameObject& controllerObj = e.createObject("GameController");
    GameController& controller = controllerObj.addComponent<GameController>();
    controller.pad = *hud.pad;
    controller.fireBtn = *hud.fireButton;
    controller.joyStick = *hud.joyStick;
    controller.gameOverPanel = *hud.panel;
    controller.groundObj = e.find("Ground");
    controller.playerObj = player;
    controller.enemiesPrefabs = templates::enemyPaths();
    hud.joyStick->gameController = controller;
    hud.panel->getComponent<GameOverPanelManager>()->gameController = controller;

    ContinueGrace& grace = controllerObj.addComponent<ContinueGrace>();
    grace.player = player;
    grace.enemyGroup = groups::kEnemy;

    ScoreManagment& score = controllerObj.addComponent<ScoreManagment>();
    score.gameController = controller;
    score.scoreText = *hud.scoreText;
    score.setEnabled(false);
    hud.joyStick->scoreManagment = score;

    // Over the HUD and the game-over panel, letting taps through: at the bottom, between the
    // joystick and the fire button.
    addStorageNotice(e, hud.canvas->transform(), {{0.5f, 0}, {0, 60}, 600});

    buildGameFeel(e, meshes,
                  PlaySceneParts{*hud.canvas, player, *e.find("Player/gun"), camera, *hud.joyStick,
                                 *hud.fireButton, *hud.panel, score, controller});
    e.createObject("GameMusic").addComponent<GameMusicPlayer>(assets.music);
}

}  // namespace game
