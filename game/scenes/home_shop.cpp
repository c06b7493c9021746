/*
 * Builds the shop panel: a card parked below the screen, three tab pages with a grid each, and the
 * components that fill them. buildShop loads one ShopCatalogue and hands its packs, videos and
 * heart offers to the component on the matching page, together with a factory from itemTemplate
 * that creates one item button per call. The coins page is the one built active, named as first
 * panel and marked as chosen, and these three settings must agree. Click handlers hold Refs, so a
 * handler whose target is gone does nothing.
 */
#include "game/scenes/home_shop.h"

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/i18n/localized_text.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vector_image.h"
#include "game/ads/buy_coin_listener.h"
#include "game/ads/buy_coin_panel.h"
#include "game/ads/cafe_bazar_buy_coin.h"
#include "game/ads/convert_ads_to_coin_listener.h"
#include "game/ads/convert_ads_to_coin_panel.h"
#include "game/ads/convert_coin_to_exilir_listener.h"
#include "game/ads/convert_coin_to_exilir_panel.h"
#include "game/ads/shop_catalogue.h"
#include "game/menus/animation_panel.h"
#include "game/menus/panel_managment.h"
#include "game/scenes/menu_widgets.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
namespace colors = menu::colors;

// With the dock raised by 55, the bottom edge lies 195 units below the canvas centre. Staying
// above the 110-unit banner strip takes a canvas at least 610 units high, so recheck this before
// making the panel taller.
constexpr Vec2 kShopSize{1060, 500};
// Placed 50 units below the panel's centre, the area starts 110 units under the top edge and ends
// 10 above the bottom. The tab buttons fit in that upper strip, ending 87 units down.
constexpr Vec2 kTabAreaSize{1030, 380};
// At this offset the panel's top edge is 695 units below the canvas centre, past the bottom of a
// 720-unit canvas at 360.
constexpr float kShopHiddenY = -1000;
/// Canvas units the ad banner takes at the bottom of the screen, with a margin.
constexpr float kBannerClearance = 110;

/// One tab's page: full tab area, with group opacity, and a content object whose own layout
/// places the buttons.
struct Tab {
    GameObject* page = nullptr;
    GameObject* content = nullptr;
};

// The fixed columns must fit the 1030-unit area: four cells of 240, three gaps of 16 and 10 units
// of padding at each side take 1028.
Tab buildTab(engine::Engine& e, const std::string& name, engine::Transform& area, Vec2 cell,
             int columns, bool firstShown) {
    Tab tab;
    GameObject& page = e.createObject(name, &area);
    engine::rectTransformOf(page).stretchToParent();
    page.addComponent<engine::CanvasGroup>().setAlpha(firstShown ? 1 : 0);
    GameObject& content = e.createObject(name + "Content", &page.transform());
    engine::RectTransform& r = engine::rectTransformOf(content);
    // Anchored along the page's top edge, the content is as wide as the page and has no height of
    // its own; the top pivot keeps that edge in place 10 units down.
    r.setAnchors({0, 1}, {1, 1});
    r.setPivot({0.5f, 1});
    r.setSizeDelta({0, 0});
    r.setAnchoredPosition({0, -10});
    auto& grid = content.addComponent<engine::GridLayoutGroup>();
    grid.setCellSize(cell);
    grid.setSpacing({16, 16});
    grid.setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, columns);
    grid.setChildAlignment(engine::TextAnchor::UpperCenter);
    grid.setPadding({10, 10, 10, 10});
    page.setActive(firstShown);
    tab.page = &page;
    tab.content = &content;
    return tab;
}

/// The look of a shop item: caption (child 0), picture (child 1), and a price or action line.
template <class Listener>
ShopButtonTemplate itemTemplate(engine::Engine& e, Vec2 size, engine::Color color,
                                const char* actionKey, std::function<void(Listener&)> click) {
    // The factory holds the engine by reference and actionKey as a bare pointer, so the engine
    // must outlive it and the key should be a string literal.
    return [&e, size, color, actionKey, click](engine::Transform& parent,
                                               const std::string& name) -> GameObject& {
        GameObject& b = e.createObject(name, &parent);
        engine::rectTransformOf(b).setSizeDelta(size);
        menu::fill(b, color, 22);
        auto& listener = b.addComponent<Listener>();
        b.addComponent<engine::Button>().onClick().addListener(
            [ref = Ref<Listener>(listener), click] {
                if (Listener* l = ref.get()) click(*l);
            });
        // Picture at the top, the caption under it and the price or action line at the
        // bottom, each in its own band.
        const float captionY = actionKey ? 58.0f : 40.0f;
        // Created before the picture, because creation order makes them child 0 and child 1. On a
        // 134-unit item with an action line, the action spans 7 to 37 units from the bottom, the
        // caption 39 to 77 and the picture 79 to 129.
        GameObject& caption = menu::pinned(e, name + "Caption", b.transform(), {0.5f, 0},
                                           {size.x - 20, 38}, {0, captionY});
        auto& text = caption.addComponent<engine::RtlTextLabel>();
        text.setFontSize(24);
        text.setBold(true);
        text.setAlignment(engine::TextAlign::Center);
        text.setColor(colors::kText);
        text.setRaycastTarget(false);
        // Bound without a key, as the template does not know which item it will show.
        caption.addComponent<engine::LocalizedTextBinding>();
        GameObject& pic =
            menu::pinned(e, name + "Icon", b.transform(), {0.5f, 1}, {50, 50}, {0, -30});
        pic.addComponent<engine::VectorImage>().setRaycastTarget(false);
        if (actionKey) {
            menu::labelAt(e, name + "Action", b.transform(), {0.5f, 0}, {size.x - 20, 30}, {0, 22},
                          actionKey, 20)
                .setColor(colors::kGold);
        }
        return b;
    };
}

/// The chosen tab stands out: gold face; the others keep the card colour.
void markTab(const std::vector<Ref<engine::Image>>& faces, std::size_t chosen) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (engine::Image* f = faces[i].get())
            f->setColor(i == chosen ? colors::kOrange : colors::kCard);
    }
}

}  // namespace

// The pages must exist before the tab buttons, which capture them, and before the panel
// components, which are added to them.
ShopParts buildShop(engine::Engine& e, engine::Transform& root, const GameSettings& settings) {
    ShopCatalogue catalogue;
    // If load throws, the assignment never happens: catalogue stays default constructed and the
    // shop is still built.
    try {
        catalogue = ShopCatalogue::load(ShopCatalogue::defaultPath(), settings.storeProductIds);
    } catch (const std::exception& ex) {
        engine::Log::error(std::string("shop catalogue: ") + ex.what());
    }

    GameObject& dim = menu::backdrop(e, "ShopBackdrop", root);
    // The panel opens at its dock's centre, raised by half the banner's height so the banner
    // under it never covers its bottom edge, even on the shortest canvas (20:9).
    GameObject& dock =
        menu::pinned(e, "ShopDock", root, {0.5f, 0.5f}, {0, 0}, {0, kBannerClearance * 0.5f});
    GameObject& shop =
        menu::pinned(e, "ShopPanel", dock.transform(), {0.5f, 0.5f}, kShopSize, {0, 0});
    shop.transform().setLocalPosition({0, kShopHiddenY, 0});
    menu::fill(shop, colors::kPanel, 32);
    auto& slide = shop.addComponent<AnimationPanel>();
    slide.blurBackground = dim;
    engine::Transform& s = shop.transform();

    GameObject& area = menu::pinned(e, "ShopTabs", s, {0.5f, 0.5f}, kTabAreaSize, {0, -50});
    Tab coins = buildTab(e, std::string(Constant::MyStatics::BuyCoinPanel), area.transform(),
                         {240, 134}, 4, true);
    Tab videos = buildTab(e, "VideosPanel", area.transform(), {240, 134}, 4, false);
    Tab hearts = buildTab(e, "HeartsPanel", area.transform(), {400, 150}, 2, false);

    auto& tabs = shop.addComponent<PanelManagment>();
    tabs.firstShowPanel = *coins.page;
    struct TabButton {
        const char* name;
        const char* key;
        GameObject* page;
        // Offset from the panel's centre. Centres 305 apart and buttons 270 wide leave gaps of 35;
        // the last button ends at 400, short of the close button, which starts at 443.
        float x;
    };
    // In reading order from the left (mirrored under a right-to-left language), clear of the
    // close button in the far corner.
    const TabButton buttons[] = {{"ShopTabCoins", "shop_tab_coins", coins.page, -345},
                                 {"ShopTabVideos", "shop_tab_videos", videos.page, -40},
                                 {"ShopTabHearts", "shop_tab_hearts", hearts.page, 265}};
    // Shared by the click handlers because it must live on after buildShop returns. They read it
    // at tap time, when all three faces are in it.
    auto faces = std::make_shared<std::vector<Ref<engine::Image>>>();
    for (const TabButton& t : buttons) {
        // Taken before the face is appended, so it equals the position that face will get: 0 for
        // coins, 2 for hearts.
        const std::size_t index = faces->size();
        GameObject& b = menu::button(
            e, t.name, s, {0.5f, 1}, {270, 66}, {t.x, -54}, {colors::kCard, "", t.key, 24},
            [m = Ref<PanelManagment>(tabs), page = Ref<GameObject>(t.page), faces, index] {
                if (m && page) m->categorySelected(*page);
                markTab(*faces, index);
            });
        engine::rectTransformOf(b).followReadingDirection();
        faces->emplace_back(b.getComponent<engine::Image>());
    }
    markTab(*faces, 0);
    GameObject& close =
        menu::button(e, "ShopCloseButton", s, {1, 1}, {66, 66}, {-54, -54},
                     {colors::kRed, "close", "", 20}, [p = Ref<AnimationPanel>(slide)] {
                         if (AnimationPanel* a = p.get()) a->hidePanel();
                     });
    engine::rectTransformOf(close).followReadingDirection();
    engine::closeOnBack(s.gameObject(), close);

    // Coin packs, bought through the store.
    auto& store = coins.page->addComponent<CafeBazarBuyCoin>(settings.storePublicKey);
    store.packs = catalogue.packs;
    auto& packs = coins.page->addComponent<BuyCoinPanel>();
    packs.buyCoinModels = catalogue.packs;
    packs.buyCoinContent = *coins.content;
    packs.tempButton =
        itemTemplate<BuyCoinListener>(e, {240, 134}, colors::kCard, "shop_buy",
                                      [](BuyCoinListener& l) { l.BuyCoinClickListener(); });

    // Rewarded videos.
    auto& videoPanel = videos.page->addComponent<ConvertAdsToCoinPanel>();
    videoPanel.convertAdsToCoinModels = catalogue.videos;
    videoPanel.convertAdsToCoinModelsAppsContent = *videos.content;
    // A null action key leaves out the bottom line, and the caption then sits at 40 units instead
    // of 58.
    videoPanel.tempButton = itemTemplate<ConvertAdsToCoinListener>(
        e, {240, 134}, colors::kCard, nullptr,
        [](ConvertAdsToCoinListener& l) { l.ConvertAdsToCoinClickListener(); });

    // Coins into hearts.
    auto& heartPanel = hearts.page->addComponent<ConvertCoinToExilirPanel>();
    heartPanel.convertCoinToExilirModels = catalogue.heartOffers;
    heartPanel.convertAdsToCoinModelsAppsContent = *hearts.content;
    auto offer = itemTemplate<ConvertCoinToExilirListener>(
        e, {400, 150}, colors::kCard, nullptr,
        [](ConvertCoinToExilirListener& l) { l.ConvertCoinToExilirClickListener(); });
    // Wraps the plain template to give each heart item its result messages. It keeps copies of
    // offer and catalogue, which are locals of buildShop.
    heartPanel.tempButton = [offer, catalogue](engine::Transform& parent,
                                               const std::string& name) -> GameObject& {
        GameObject& b = offer(parent, name);
        // Found on each item, since itemTemplate adds a listener of this type before it returns.
        auto* l = b.getComponent<ConvertCoinToExilirListener>();
        l->successMessage = catalogue.convertSuccess;
        l->unSuccessMessage = catalogue.convertFailure;
        return b;
    };

    return {[p = Ref<AnimationPanel>(slide)] {
        if (AnimationPanel* a = p.get()) a->showPanel();
    }};
}

}  // namespace game
