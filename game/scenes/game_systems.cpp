#include "game/scenes/game_systems.h"

#include <memory>

#include "engine/audio/audio_components.h"
#include "engine/core/scene_lookup.h"
#include "engine/i18n/language.h"
#include "engine/i18n/localization.h"
#include "engine/physics/physics_system.h"
#include "engine/render/particle_effect.h"
#include "engine/render/scene_render.h"
#include "engine/render/ui_frame_bridge.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/routine/timer_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "game/config/settings_service.h"
#include "game/gameplay/enemy_crowd.h"

namespace game {

void installGameSystems(engine::Engine& e, const SystemsSetup& setup) {
    const bool window = setup.renderer != nullptr;
    if (setup.settings) e.installSystem<SettingsService>(*setup.settings);
    e.installSystem<engine::Localization>(
        engine::loadLanguageFolder(engine::defaultStringsFolder()));
    e.installSystem<engine::PhysicsSystem>(e, engine::PhysicsSettings{});
    e.installSystem<engine::RoutineScheduler>(e);
    e.installSystem<engine::TimerSystem>(e);
    e.installSystem<engine::TweenSystem>(e);
    e.installSystem<engine::SceneLookup>(e);
    e.installSystem<EnemyCrowd>(e);
    // The sound card opens while the first frames are made: the window is up by now.
    e.installSystem<engine::AudioEngineSystem>(
        window ? engine::AudioOutputKind::Device : engine::AudioOutputKind::Null,
        engine::DeviceOpen::InBackground);
    auto& particles = e.installSystem<engine::ParticleWorld>(
        engine::ParticleSettings{}, static_cast<std::uint32_t>(setup.seed ^ (setup.seed >> 32)));

    auto& ui = e.installSystem<engine::EventSystem>(e);
    ui.setScreenSize({float(setup.width), float(setup.height)});
    // Headless runs lay the UI out for hit-testing but build no draw list nobody draws.
    ui.setBuildDrawListEachFrame(window);
    if (!window) return;

    // A window keeps showing its last frame: a frame that would draw the same is left out.
    engine::SceneRenderSettings settings{setup.width, setup.height, 0};
    settings.skipUnchangedFrames = true;
    auto& render = e.installSystem<engine::RenderSystem>(e, *setup.renderer, settings);
    render.addContributor([&particles](engine::RenderFrame& f) { particles.contribute(f); });
    auto bridge = std::make_shared<engine::UiFrameBridge>(*setup.renderer);
    render.addContributor(
        [bridge, &ui](engine::RenderFrame& f) { bridge->translate(ui.drawList(), f); });
}

}  // namespace game
