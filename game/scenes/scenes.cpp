/*
 * Registers the play and home scenes and puts in place the engine systems they need. The play
 * scene's closure shares ownership of the mesh cache and music library, so both outlive the
 * registering call and serve every later build of that scene.
 */
#include "game/scenes/scenes.h"

#include <memory>

#include "engine/audio/audio_components.h"
#include "engine/physics/physics_system.h"
#include "engine/render/particle_effect.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/routine/timer_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "game/audio/game_music_player.h"
#include "game/config/settings_service.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_templates.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/scene_meshes.h"
#include "game/state/constant.h"

namespace game {

void installGameSystems(engine::Engine& e) {
    // Each system is looked up before it is added, so calling this from several scenes, or again
    // on a reload, doesn't add a second one. The four calls below go through accessors and are
    // made only for their effect.
    if (!engine::PhysicsSystem::of(e)) e.addSystem<engine::PhysicsSystem>();
    engine::routineScheduler(e);
    engine::timerSystem(e);
    engine::tweenSystem(e);
    engine::uiSystem(e);
    if (!e.system<engine::AudioEngineSystem>()) e.addSystem<engine::AudioEngineSystem>();
    if (!e.system<engine::ParticleWorld>()) e.addSystem<engine::ParticleWorld>();
}

void registerGameScenes(engine::Engine& e, engine::Renderer* renderer) {
    auto meshes = std::make_shared<SceneMeshes>(renderer);
    auto music = std::make_shared<MusicLibrary>();
    registerGameTemplates(e, meshes);

    // One line per scene.
    e.registerScene(std::string(Constant::ScenesNames::GAME),
                    [meshes, music](engine::Engine& engine) {
                        buildGameScene(engine, *meshes);
                        // Each build gets a new player object, while the music library behind it
                        // is shared.
                        engine.createObject("GameMusic").addComponent<GameMusicPlayer>(music);
                    });
    e.registerScene(std::string(Constant::ScenesNames::HOME), [](engine::Engine& engine) {
        // The systems go in before the home objects are built, so the builder can count on them.
        installGameSystems(engine);
        buildHomeScene(engine, gameSettings(engine));
    });
}

}  // namespace game
