/*
 * Builds a plain home menu on one canvas: three buttons load other scenes by name and a fourth
 * reveals the other-apps grid. The catalogue is read first because the panel is built from it, and
 * the panel comes before its button because the click listener holds a reference to it.
 */
#include "game/scenes/placeholder_home.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/ui/button.h"
#include "game/menus/game_config.h"
#include "game/scenes/menu_widgets.h"
#include "game/scenes/other_apps_ui.h"
#include "game/scenes/scene_assets.h"
#include "game/state/constant.h"

namespace game {

namespace {

// The listener runs long after this returns, so it keeps its own string copy of the viewed name.
// It holds the engine by reference, so the engine must outlive the button.
void loadOnClick(engine::GameObject& button, std::string_view scene) {
    widgets::withClickSound(button);
    engine::Engine& e = button.engine();
    button.getComponent<engine::Button>()->onClick().addListener(
        [&e, name = std::string(scene)] { e.loadScene(name); });
}

}  // namespace

void buildPlaceholderHome(engine::Engine& e, const SceneAssets&) {
    // If the catalogue can't be read, apps stays empty-constructed and the rest of the menu is
    // still built. Exceptions of other types pass through to the caller.
    OtherAppsCatalogue apps;
    try {
        apps = OtherAppsCatalogue::load(OtherAppsCatalogue::defaultPath());
    } catch (const engine::DataFileError& ex) {
        engine::Log::error(std::string("other apps: ") + ex.what());
    }
    e.createObject("GameConfig").addComponent<GameConfig>();
    engine::GameObject& canvas = widgets::screen(e);
    engine::Transform& root = canvas.transform();
    loadOnClick(
        widgets::button(e, "PlayButton", root, {0.5f, 0.5f}, {320, 96}, {0, 150}, "home_play"),
        Constant::ScenesNames::GAME);
    loadOnClick(
        widgets::button(e, "SkinsButton", root, {0.5f, 0.5f}, {320, 96}, {0, 30}, "home_skins"),
        Constant::ScenesNames::SKIN_MANAGER);
    loadOnClick(widgets::button(e, "SettingsButton", root, {0.5f, 0.5f}, {320, 96}, {0, -90},
                                "home_settings"),
                Constant::ScenesNames::SETTING);
    engine::GameObject& panel = addOtherAppsPanel(e, root, apps);
    engine::GameObject& others = widgets::button(e, "OtherAppsButton", root, {0.5f, 0.5f},
                                                 {320, 96}, {0, -210}, "home_other_apps");
    others.getComponent<engine::Button>()->onClick().addListener(
        [ref = engine::Ref<engine::GameObject>(panel)] {
            if (engine::GameObject* p = ref.get()) p->setActive(true);
        });
}

}  // namespace game
