/*
 * Builds the Home menu: the main screen with its wallet chips and buttons, and over it the shop,
 * the other-apps panels, the result, rating and privacy dialogs, the storage notice and the toast.
 * Most main-screen buttons forward their click through a handle to one HomeEventsListener, while
 * the dialog buttons call their own panel's component. Some buttons are also collected in a list
 * that the privacy gate receives, so that list must be complete before the gate is built.
 * buildHomeScene fixes the order, which also decides what lies over what.
 */
#include "game/scenes/home_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/i18n/localized_text.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ads_services.h"
#include "game/ads/result_dialog_panel.h"
#include "game/ads/toast.h"
#include "game/menus/animation_panel.h"
#include "game/menus/comment_on_store_panel.h"
#include "game/menus/game_config.h"
#include "game/menus/global_private_policy.h"
#include "game/menus/home_events_listener.h"
#include "game/menus/other_apps_catalogue.h"
#include "game/menus/panel_managment.h"
#include "game/scenes/home_shop.h"
#include "game/scenes/menu_widgets.h"
#include "game/scenes/other_apps_ui.h"
#include "game/scenes/storage_notice_ui.h"
#include "game/state/constant.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using menu::ButtonLook;
namespace colors = menu::colors;

/// Calls `fn` on the component when it still exists (scene buttons hold handles only).
template <class T, class F>
std::function<void()> on(T& target, F fn) {
    // The handle is resolved at each click, so a button that outlives its target simply does
    // nothing.
    return [ref = Ref<T>(target), fn] {
        if (T* t = ref.get()) fn(*t);
    };
}

// The buttons the privacy gate takes as gameObjectsMustHide. buildMainScreen fills the list and
// buildHomeScene adds the shop button.
struct HomeButtons {
    std::vector<Ref<GameObject>> gated;
};

HomeButtons buildMainScreen(engine::Engine& e, engine::Transform& root, HomeEventsListener& home) {
    HomeButtons out;
    GameObject& bg = e.createObject("Background", &root);
    engine::rectTransformOf(bg).stretchToParent();
    menu::fill(bg, colors::kBackdrop, 0);

    // Below the wallet chips and the shop button, so a long title never runs into them.
    menu::labelAt(e, "Title", root, {0.5f, 1}, {520, 88}, {0, -140}, "app_name", 58)
        .setColor(colors::kGold);

    // Wallet chips at the top left.
    GameObject& coins = menu::pinned(e, "CoinChip", root, {0, 1}, {200, 64}, {130, -52});
    menu::fill(coins, colors::kPanel, 22);
    GameObject& coinIcon =
        menu::pinned(e, "CoinIcon", coins.transform(), {0, 0.5f}, {44, 44}, {34, 0});
    menu::icon(coinIcon, "coin");
    menu::labelAt(e, std::string(Constant::MyStatics::BuyCoinText), coins.transform(), {0.5f, 0.5f},
                  {120, 56}, {24, 0}, "", 32)
        .setText("0");
    GameObject& hearts = menu::pinned(e, "HeartChip", root, {0, 1}, {200, 64}, {350, -52});
    menu::fill(hearts, colors::kPanel, 22);
    GameObject& heartIcon =
        menu::pinned(e, "HeartIcon", hearts.transform(), {0, 0.5f}, {44, 44}, {34, 0});
    menu::icon(heartIcon, "heart");
    menu::labelAt(e, "txtHeart", hearts.transform(), {0.5f, 0.5f}, {120, 56}, {24, 0}, "", 32)
        .setText("0");

    GameObject& play = menu::button(e, "PlayButton", root, {0.5f, 0.5f}, {340, 124}, {0, 60},
                                    {colors::kGreen, "play", "home_play", 48},
                                    on(home, [](HomeEventsListener& h) { h.playGame(); }));
    out.gated.emplace_back(play);

    // Describes one button of the lower row. The click may be left empty, as for
    // "OtherAppsButton", whose listener is added later by buildOtherApps; that function finds the
    // button by name, so the two names must stay the same.
    struct RowButton {
        const char* name;
        const char* icon;
        const char* key;
        engine::Color color;
        std::function<void()> click;
        bool gated;
        bool onBack = false;  ///< back on Home, with nothing open over it, clicks this button
    };
    const RowButton row[] = {
        {"SkinsButton", "skins", "home_skins", colors::kPurple,
         on(home, [](HomeEventsListener& h) { h.OpenSkinPanel(); }), true},
        {"SettingsButton", "settings", "home_settings", colors::kBlue,
         on(home, [](HomeEventsListener& h) { h.OpenSettingPanel(); }), true},
        {"ShareButton", "share", "home_share", colors::kOrange,
         on(home, [](HomeEventsListener& h) { h.Share(); }), false},
        {"OtherAppsButton", "star", "home_other_apps", colors::kCard, {}, false},
        {"ExitButton", "exit", "home_exit", colors::kRed,
         on(home, [](HomeEventsListener& h) { h.Exit(); }), false, true},
    };
    // In reading order: from the left, mirrored under a right-to-left language.
    float x = -440;
    // The five centres are 220 apart: -440, -220, 0, 220 and 440. With buttons 200 wide this
    // leaves gaps of 20 and keeps the row centred; adding a button means moving the start as well.
    for (const RowButton& b : row) {
        GameObject& o = menu::button(e, b.name, root, {0.5f, 0.5f}, {200, 116}, {x, -130},
                                     {b.color, b.icon, b.key, 22, true}, b.click);
        engine::rectTransformOf(o).followReadingDirection();
        // Skins and settings wait for the privacy answer together with play, the videos and the
        // shop; share, other apps and exit are left out of the list.
        if (b.gated) out.gated.emplace_back(o);
        // With nothing open over Home, back leaves the app as the exit button does.
        if (b.onBack) engine::closeOnBack(root.gameObject(), o);
        x += 220;
    }

    GameObject& heartVideo =
        menu::button(e, "HeartVideoButton", root, {1, 0.5f}, {250, 134}, {-155, 60},
                     {colors::kCard, "video", "home_video_heart", 20, true},
                     on(home, [](HomeEventsListener& h) { h.showVideoAndGetHeardReward(); }));
    GameObject& coinVideo =
        menu::button(e, "CoinVideoButton", root, {0, 0.5f}, {250, 134}, {155, 60},
                     {colors::kCard, "video", "home_video_coins", 20, true},
                     on(home, [](HomeEventsListener& h) { h.showVideoAndGetCoinReward(); }));
    out.gated.emplace_back(heartVideo);
    out.gated.emplace_back(coinVideo);
    return out;
}

/// A titled dialog of `size` with a body text; returns the dialog object.
GameObject& dialogFrame(engine::Engine& e, const std::string& name, engine::Transform& root,
                        Vec2 size, float hiddenY, const char* titleKey, const char* bodyKey) {
    GameObject& d = menu::pinned(e, name, root, {0.5f, 0.5f}, size, {0, 0});
    // Replaces the centred place set just above with the hidden one, so the dialog does not show
    // before its panel component moves it in.
    d.transform().setLocalPosition({0, hiddenY, 0});
    menu::fill(d, colors::kPanel, 30);
    menu::labelAt(e, name + "Title", d.transform(), {0.5f, 1}, {size.x - 60, 64}, {0, -50},
                  titleKey, 40)
        .setColor(colors::kGold);
    // The text leaves 230 units of height for the title and the buttons: a dialog of 820 by 460
    // gets a text area of 740 by 230.
    auto& body = menu::labelAt(e, name + "Text", d.transform(), {0.5f, 0.5f},
                               {size.x - 80, size.y - 230}, {0, 20}, bodyKey, 28);
    body.setAlignment(engine::TextAlign::Start);
    body.setWrap(true);
    return d;
}

// The backdrop is made before the dialog so that it lies behind it. The gate component has an
// object of its own and reaches the dialog through its AnimationPanel, while the three buttons
// call the gate and not the panel.
void buildPrivacyGate(engine::Engine& e, engine::Transform& root, const GameSettings& settings,
                      HomeButtons& buttons) {
    GameObject& dim = menu::backdrop(e, "PrivacyBackdrop", root);
    GameObject& dialog =
        dialogFrame(e, "PrivacyDialog", root, {820, 460}, -900, "privacy_title", "privacy_message");
    auto& panel = dialog.addComponent<AnimationPanel>();
    panel.blurBackground = dim;

    GameObject& gateObj = e.createObject("PrivacyGate", &root);
    auto& gate = gateObj.addComponent<GlobalPrivatePolicy>();
    gate.animationDialog = panel;
    // Takes the list as it stands now: a button added to the caller's list after this line would
    // not be known to the gate.
    gate.gameObjectsMustHide = buttons.gated;
    gate.urlPrivatePolicy = settings.privacyPolicyUrl;

    engine::Transform& t = dialog.transform();
    menu::button(e, "PrivacyAcceptButton", t, {0.5f, 0}, {230, 76}, {270, 70},
                 {colors::kGreen, "", "privacy_accept", 28},
                 on(gate, [](GlobalPrivatePolicy& g) { g.acceptPrivatePolicy(); }));
    menu::button(e, "PrivacyLinkButton", t, {0.5f, 0}, {280, 76}, {0, 70},
                 {colors::kBlue, "", "privacy_read", 22},
                 on(gate, [](GlobalPrivatePolicy& g) { g.openPrivatePolicyLink(); }));
    GameObject& exit = menu::button(e, "PrivacyExitButton", t, {0.5f, 0}, {200, 76}, {-270, 70},
                                    {colors::kRed, "", "privacy_exit", 28},
                                    on(gate, [](GlobalPrivatePolicy& g) { g.forceExit(); }));
    // Back over the unanswered policy leaves, as its exit button does: it is never a way past.
    engine::closeOnBack(dialog, exit);
}

// The three answers map to three methods of CommentOnStorePanel: yes, notNow and neverShowAgain.
// The dialog starts at the panel's own kHiddenY, so the start position and the component agree on
// where hidden is.
void buildRatePrompt(engine::Engine& e, engine::Transform& root, const GameSettings& settings) {
    GameObject& dim = menu::backdrop(e, "RateBackdrop", root);
    GameObject& dialog = dialogFrame(e, "CommentOnStorePanel", root, {760, 400},
                                     CommentOnStorePanel::kHiddenY, "rate_title", "rate_message");
    auto& prompt = dialog.addComponent<CommentOnStorePanel>();
    prompt.packageName = settings.ratePackageId;
    prompt.backdrop = dim;
    engine::Transform& t = dialog.transform();
    menu::button(e, "RateYesButton", t, {0.5f, 0}, {230, 76}, {240, 64},
                 {colors::kGreen, "star", "rate_yes", 22},
                 on(prompt, [](CommentOnStorePanel& p) { p.yes(); }));
    GameObject& later = menu::button(e, "RateLaterButton", t, {0.5f, 0}, {220, 76}, {0, 64},
                                     {colors::kBlue, "", "rate_later", 22},
                                     on(prompt, [](CommentOnStorePanel& p) { p.notNow(); }));
    // Back counts as "later", the answer that neither opens the rating nor refuses it for good.
    engine::closeOnBack(dialog, later);
    menu::button(e, "RateNeverButton", t, {0.5f, 0}, {220, 76}, {-235, 64},
                 {colors::kCard, "", "rate_never", 22},
                 on(prompt, [](CommentOnStorePanel& p) { p.neverShowAgain(); }));
}

void buildResultDialog(engine::Engine& e, engine::Transform& root) {
    // The panel slides between local Y 0 and 500. Measured from the centre of a 720-unit band
    // hung from the screen's top, its hidden place stays above the top at every aspect ratio
    // (the canvas is taller than 720 units at 4:3, where the screen's centre would let it peek).
    GameObject& dim = menu::backdrop(e, "ResultBackdrop", root);
    GameObject& band = e.createObject("ResultDialogBand", &root);
    // The anchors span the top edge, so a width delta of 0 means full width. The band is 720 high
    // and its centre is 360 below the top, which puts its upper edge exactly on the screen's.
    engine::RectTransform& bandRect = engine::rectTransformOf(band);
    bandRect.setAnchors({0, 1}, {1, 1});
    bandRect.setSizeDelta({0, 720});
    bandRect.setAnchoredPosition({0, -360});
    GameObject& panel =
        menu::pinned(e, "ResultDialogPanel", band.transform(), {0.5f, 0.5f}, {700, 220}, {0, 0});
    // Worked through with 500 as the hidden place: the panel is 220 high, so its lower edge is at
    // 500 - 110 = 390 above the band's centre, 30 units past the screen's top at 360.
    panel.transform().setLocalPosition({0, ResultDialogPanel::kHiddenY, 0});
    menu::fill(panel, {0.18f, 0.36f, 0.62f, 1}, 28);
    auto& result = panel.addComponent<ResultDialogPanel>();
    result.backdrop = dim;
    auto& text =
        menu::labelAt(e, "txtResult", panel.transform(), {0.5f, 1}, {640, 110}, {0, -70}, "", 28);
    text.setWrap(true);
    text.setAlignment(engine::TextAlign::Start);  // right-aligned in Persian
    // The panel is given the binding and not the label, and the binding is made without a key: no
    // message is chosen while building.
    result.txtResult = text.gameObject().addComponent<engine::LocalizedTextBinding>();
    GameObject& close = menu::button(e, "ResultCloseButton", panel.transform(), {0.5f, 0},
                                     {200, 64}, {0, 50}, {colors::kGreen, "", "shop_ok", 28},
                                     on(result, [](ResultDialogPanel& r) { r.hidePanel(); }));
    engine::closeOnBack(panel, close);
}

/// The other-apps panels: the grid that "OtherAppsButton" opens, and the full-screen app that
/// the grid's "more apps" button opens.
void buildOtherApps(engine::Engine& e, engine::Transform& root) {
    OtherAppsCatalogue apps;
    // A data file that fails to load must not cost the player the Home screen: the error is
    // logged, the catalogue stays empty and the panels are still built from it. Other kinds of
    // exception are not caught here.
    try {
        apps = OtherAppsCatalogue::load(OtherAppsCatalogue::defaultPath());
    } catch (const engine::DataFileError& ex) {
        engine::Log::error(std::string("other apps: ") + ex.what());
    }
    // Made before the grid because the grid is given its address.
    GameObject& full = addFullScreenRandomApp(e, root, apps, false);
    GameObject& panel = addOtherAppsPanel(e, root, apps, &full);
    // Relies on buildMainScreen having run. If no object has this name, the panel is built but
    // nothing here opens it.
    if (GameObject* button = e.find("OtherAppsButton")) {
        button->getComponent<engine::Button>()->onClick().addListener(
            [ref = engine::Ref<GameObject>(panel)] {
                if (GameObject* p = ref.get()) p->setActive(true);
            });
    }
}

}  // namespace

// The main screen comes first, since later steps look up or extend its buttons. The privacy gate
// is built after the shop, the other-apps panels and the other dialogs, so it lies over them and
// gets the full button list; the storage notice and the toast go above even that.
void buildHomeScene(engine::Engine& e, const GameSettings& settings) {
    // Loaded without the splash (the driver's load, --scene): make the services it would have.
    makePersistentServices(e);
    e.createObject("GameConfig").addComponent<GameConfig>();
    GameObject& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<engine::Canvas>();
    engine::Transform& root = canvasObj.transform();

    GameObject& listenerObj = e.createObject("HomeEventsListener");
    auto& home = listenerObj.addComponent<HomeEventsListener>();
    // The "/app/" part brings its own slash, so the store address in the settings must not end
    // with one.
    home.shareText = std::string(ShareMessage::Sentence) + " " + settings.storeWebAddress +
                     "/app/" + settings.sharePackageId;

    HomeButtons buttons = buildMainScreen(e, root, home);
    // Made without an action because the shop does not exist yet; its open function is attached
    // once buildShop has returned.
    GameObject& shopButton = menu::button(e, "ShopButton", root, {1, 1}, {210, 72}, {-135, -52},
                                          {colors::kOrange, "shop", "home_shop", 28});
    buttons.gated.emplace_back(shopButton);
    ShopParts shop = buildShop(e, root, settings);
    shopButton.getComponent<engine::Button>()->onClick().addListener(shop.open);
    buildOtherApps(e, root);
    buildResultDialog(e, root);
    buildRatePrompt(e, root, settings);
    buildPrivacyGate(e, root, settings, buttons);
    addStorageNotice(e, root);
    // Over everything, low on the screen but clear of the banner: the shop's confirmations.
    buildToast(e, root, -130);
}

}  // namespace game
