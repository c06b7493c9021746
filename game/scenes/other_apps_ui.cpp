/*
 * Builds two panels that present other apps: a grid panel over a dimmed backdrop, and a
 * full-screen panel with one featured app above a horizontal list. Both get their item buttons
 * from makeAppButton, once as an inactive sample and again through a makeItem function handed to
 * the list component. The models come from the OtherAppsCatalogue, while OtherAppsPanel,
 * MyAppsScrollView and FullScreenRandomApp receive the objects built here. Panels are opened and
 * closed by switching their active state, and the grid panel's optional button swaps it for the
 * panel passed as moreApps.
 */
#include "game/scenes/other_apps_ui.h"

#include <string>
#include <type_traits>

#include "engine/i18n/localized_text.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/vector_image.h"
#include "game/menus/full_screen_random_app.h"
#include "game/menus/my_apps_action.h"
#include "game/menus/my_apps_scroll_view.h"
#include "game/menus/other_apps_listener.h"
#include "game/menus/other_apps_panel.h"
#include "game/menus/panel_backdrop.h"
#include "game/scenes/menu_widgets.h"
#include "game/scenes/scene_widgets.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

// Four of these with 20-unit gaps take 860 of the grid panel's 980 units.
constexpr Vec2 kAppButtonSize{200, 130};
// The 40 units of extra height all go to the icon, whose side is the item's height less 56.
constexpr Vec2 kAppItemSize{200, 170};
/// Space the home screen's banner takes at the bottom of the screen.
constexpr float kBannerClearance = 110;

/// The shape both lists share: description (child 0), icon (child 1), the listener on itself.
template <class Listener>
GameObject& makeAppButton(engine::Engine& e, engine::Transform& parent, const std::string& name,
                          Vec2 size) {
    GameObject& b =
        widgets::panel(e, name, parent, {0.5f, 0.5f}, size, {0, 0}, {0.93f, 0.95f, 1, 1}, 20);
    b.addComponent<engine::Button>();
    GameObject& text =
        widgets::place(e, "Description", b.transform(), {0.5f, 0}, {size.x - 10, 44}, {0, 26});
    auto& label = text.addComponent<engine::RtlTextLabel>();
    label.setFontSize(22);
    label.setAlignment(engine::TextAlign::Center);
    label.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    label.setColor({0.12f, 0.12f, 0.2f, 1});
    // No key yet: the button is built before it is known which app it stands for.
    text.addComponent<engine::LocalizedTextBinding>();
    // The icon's size and place follow from the item's height so that it ends just above the
    // description. At 130 units high the 74-unit icon spans 6 to 80 from the top and the
    // description 82 to 126; at 170 they span 6 to 120 and 122 to 166.
    GameObject& iconObj =
        widgets::place(e, "Icon", b.transform(), {0.5f, 1}, {size.y - 56, size.y - 56},
                       {0, -(size.y - 56) * 0.5f - 6});
    iconObj.addComponent<engine::VectorImage>().setRaycastTarget(false);
    auto& listener = b.addComponent<Listener>();
    engine::Ref<Listener> ref(listener);
    b.getComponent<engine::Button>()->onClick().addListener([ref] {
        if (Listener* l = ref.get()) {
            // The two listener types name their click method differently, and if constexpr
            // compiles just the matching call. A further listener type would need an
            // ItemClickListener method.
            if constexpr (std::is_same_v<Listener, OtherAppsListener>) {
                l->OtherAppsClickListener();
            } else {
                l->ItemClickListener();
            }
        }
    });
    return b;
}

// Closing only deactivates the panel, so its contents remain and it can be shown again. The button
// is also registered with closeOnBack, which ties the back action to it.
void closeButton(engine::Engine& e, GameObject& panel, const std::string& name) {
    engine::Ref<GameObject> ref(panel);
    GameObject& b = widgets::withClickSound(widgets::button(
        e, name, panel.transform(), {1, 1}, {72, 72}, {-46, -46}, "", {0.95f, 0.4f, 0.35f, 1}));
    widgets::icon(e, "Icon", b.transform(), "close", 14);
    b.getComponent<engine::Button>()->onClick().addListener([ref] {
        if (GameObject* p = ref.get()) p->setActive(false);
    });
    engine::closeOnBack(panel, b);
}

}  // namespace

// The panel is returned inactive, and the caller shows it by activating it. moreApps may be null,
// which leaves out the button that leads there; otherwise that panel must be built before this
// call.
engine::GameObject& addOtherAppsPanel(engine::Engine& e, engine::Transform& canvas,
                                      const OtherAppsCatalogue& catalogue,
                                      engine::GameObject* moreApps) {
    // The screen beneath is dimmed and takes no taps while the panel shows.
    GameObject& dim = menu::backdrop(e, "OtherAppsBackdrop", canvas);
    GameObject& panel = widgets::panel(e, "OtherAppsPanel", canvas, {0.5f, 0.5f}, {980, 520},
                                       {0, kBannerClearance * 0.5f}, {0.13f, 0.15f, 0.24f, 1});
    panel.addComponent<PanelBackdrop>().backdrop = dim;
    GameObject& title =
        widgets::place(e, "Title", panel.transform(), {0.5f, 1}, {600, 60}, {0, -46});
    widgets::label(e, title.transform(), "other_apps_title", 40).setBold(true);
    GameObject& content = widgets::place(e, "OtherAppsContent", panel.transform(), {0.5f, 1},
                                         {4 * (kAppButtonSize.x + 20), 0}, {0, -100});
    engine::rectTransformOf(content).setPivot({0.5f, 1});
    // With the pivot on the top edge, this offset puts the first row 100 units below the panel's
    // top. Two rows then end at 380, clear of the optional button at the bottom, which starts at
    // 428.
    engine::rectTransformOf(content).setAnchoredPosition({0, -100});
    auto& grid = content.addComponent<engine::GridLayoutGroup>();
    grid.setCellSize(kAppButtonSize);
    grid.setSpacing({20, 20});
    grid.setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 4);
    grid.setChildAlignment(engine::TextAnchor::UpperCenter);

    // An inactive sample that serves as tempButton; makeItem builds further buttons of the same
    // shape.
    GameObject& temp =
        makeAppButton<OtherAppsListener>(e, panel.transform(), "OtherAppItem", kAppButtonSize);
    temp.setActive(false);
    auto& apps = panel.addComponent<OtherAppsPanel>();
    apps.appsModels = catalogue.apps;
    apps.otherAppsContent = content;
    apps.tempButton = temp;
    // The distance from one row to the next, 130 + 20 = 150. It has to change together with the
    // grid's cell size and spacing.
    apps.itemSize = static_cast<int>(kAppButtonSize.y + 20);
    // Captures nothing and takes the engine from the parent, so it stays valid after this function
    // returns.
    apps.makeItem = [](engine::Transform& parent, const std::string& name) -> GameObject& {
        return makeAppButton<OtherAppsListener>(parent.gameObject().engine(), parent, name,
                                                kAppButtonSize);
    };
    closeButton(e, panel, "OtherAppsCloseButton");
    if (moreApps) {
        GameObject& more = widgets::withClickSound(
            widgets::button(e, "OtherAppsMoreButton", panel.transform(), {0.5f, 0}, {300, 72},
                            {0, 56}, "other_apps_more", {0.35f, 0.78f, 0.45f, 1}));
        // The full-screen panel takes the grid's place.
        more.getComponent<engine::Button>()->onClick().addListener(
            [full = engine::Ref<GameObject>(*moreApps), grid = engine::Ref<GameObject>(panel)] {
                // Each Ref is checked on its own, so the grid panel still closes if the other
                // panel is gone.
                if (GameObject* p = full.get()) p->setActive(true);
                if (GameObject* p = grid.get()) p->setActive(false);
            });
    }
    panel.setActive(false);
    return panel;
}

engine::GameObject& addFullScreenRandomApp(engine::Engine& e, engine::Transform& canvas,
                                           const OtherAppsCatalogue& catalogue, bool shown) {
    GameObject& panel = widgets::panel(e, "FullScreenRandomApp", canvas, {0.5f, 0.5f}, {1280, 720},
                                       {0, 0}, {0.1f, 0.12f, 0.22f, 1}, 0);
    // Replaces the 1280 x 720 rectangle given above, so the panel also covers canvases of other
    // proportions.
    engine::rectTransformOf(panel).stretchToParent();

    GameObject& featured =
        widgets::place(e, "FeaturedIcon", panel.transform(), {0.5f, 1}, {180, 180}, {0, -130});
    auto& image = featured.addComponent<engine::VectorImage>();
    image.setRaycastTarget(false);
    GameObject& description = widgets::place(e, "FeaturedDescription", panel.transform(), {0.5f, 1},
                                             {800, 56}, {0, -260});
    engine::RtlTextLabel& text = widgets::label(e, description.transform(), "", 36, "Text");
    text.gameObject().setName("FeaturedText");
    // Starts without a key and is handed to FullScreenRandomApp below as txtDescription.
    auto& binding = text.gameObject().addComponent<engine::LocalizedTextBinding>();
    widgets::button(e, "FullScreenAppOpenButton", panel.transform(), {0.5f, 1}, {360, 80},
                    {0, -340}, "other_apps_open", {0.35f, 0.78f, 0.45f, 1});

    // Every app in a horizontal list below the featured one.
    GameObject& view = widgets::place(e, "MyAppsScrollView", panel.transform(), {0.5f, 0},
                                      {1100, kAppItemSize.y + 20},
                                      {0, kBannerClearance + kAppItemSize.y * 0.5f + 20});
    // The view is 190 units high and centred 215 above the bottom, so it spans 120 to 310. That is
    // 10 clear of the banner's space and, on a 720-unit canvas, 30 below the open button.
    auto& scroll = view.addComponent<engine::ScrollRect>();
    GameObject& content =
        widgets::place(e, "MyAppsContent", view.transform(), {0, 0.5f}, {0, 0}, {0, 0});
    engine::RectTransform& contentRect = engine::rectTransformOf(content);
    // Held by its left edge, so width added to the empty content extends it to the right.
    contentRect.setPivot({0, 0.5f});
    scroll.setContent(&contentRect);
    GameObject& temp = makeAppButton<MyAppsAction>(e, panel.transform(), "MyAppItem", kAppItemSize);
    temp.setActive(false);
    auto& list = view.addComponent<MyAppsScrollView>();
    list._Content = content;
    list._prefabsTemp = temp;
    list.scrollDirectionEnum = ScrollDirectionEnum::Horizontaly;
    list.scrollbarVisibilityEnum = ScrollbarVisibilityEnum::Never;
    list.spacing = 20;
    list.models = catalogue.asMyApps();
    list.makeItem = [](engine::Transform& parent, const std::string& name) -> GameObject& {
        return makeAppButton<MyAppsAction>(parent.gameObject().engine(), parent, name,
                                           kAppItemSize);
    };

    // Added after the binding, the list and the image, since it is given all three.
    auto& random = panel.addComponent<FullScreenRandomApp>();
    random.txtDescription = binding;
    random.scrollView = list;
    random.img = image;
    engine::Ref<FullScreenRandomApp> ref(random);
    // The button is looked up by name, so this string must match the one passed to widgets::button
    // above. It is wired here because the handler needs the FullScreenRandomApp component.
    e.find("FullScreenAppOpenButton")->getComponent<engine::Button>()->onClick().addListener([ref] {
        if (FullScreenRandomApp* r = ref.get()) r->openStore();
    });
    closeButton(e, panel, "FullScreenAppCloseButton");
    // Left to the end, when the contents are attached and the open button has been found.
    if (!shown) panel.setActive(false);
    return panel;
}

}  // namespace game
