/*
 * Maps scene names to builder functions in a constant table and registers each row on the engine.
 * One SceneAssets is made per registration call and copied into every scene's closure, so a mesh
 * uploaded for one scene is found again by the next. The object templates are given the same mesh
 * cache.
 */
#include "game/scenes/scene_registry.h"

#include <memory>
#include <string>

#include "game/audio/game_music_player.h"
#include "game/audio/persistent_audio.h"
#include "game/config/settings_service.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_templates.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/scene_meshes.h"
#include "game/scenes/setting_scene.h"
#include "game/scenes/skin_scene.h"
#include "game/scenes/splash_scene.h"
#include "game/scenes/ui_demo_scene.h"
#include "game/state/constant.h"

namespace game {

namespace {

using Builder = void (*)(engine::Engine&, const SceneAssets&);

struct SceneEntry {
    std::string_view name;
    // A plain function pointer, so table rows may only hold functions or lambdas without captures.
    // Builders that take other parameters are wrapped in such a lambda.
    Builder build;
};

// One line per scene.
constexpr SceneEntry kScenes[] = {
    {Constant::ScenesNames::SPLASH,
     [](engine::Engine& e, const SceneAssets& a) { buildSplashScene(e, a); }},
    {Constant::ScenesNames::HOME,
     [](engine::Engine& e, const SceneAssets&) { buildHomeScene(e, gameSettings(e)); }},
    {Constant::ScenesNames::GAME, buildGameScene},
    {Constant::ScenesNames::SKIN_MANAGER,
     [](engine::Engine& e, const SceneAssets& a) { buildSkinScene(e, *a.meshes); }},
    {Constant::ScenesNames::SETTING,
     [](engine::Engine& e, const SceneAssets&) { buildSettingScene(e); }},
    {DevScenesNames::UI_DEMO, [](engine::Engine& e, const SceneAssets&) { buildUiDemoScene(e); }},
};

}  // namespace

void registerScenes(engine::Engine& e, engine::Renderer* renderer,
                    std::shared_ptr<SoundBank> sounds) {
    // None of the three pointers is null after this, which the skin row relies on when it
    // dereferences the meshes.
    SceneAssets assets{std::make_shared<SceneMeshes>(renderer), std::make_shared<MusicLibrary>(),
                       sounds ? std::move(sounds) : std::make_shared<SoundBank>()};
    registerGameTemplates(e, assets.meshes);
    for (const SceneEntry& scene : kScenes) {
        e.registerScene(
            std::string(scene.name),
            [assets, build = scene.build](engine::Engine& engine) { build(engine, assets); });
    }
}

}  // namespace game
