#include "game_runtime.h"

#include <random>

#include "engine/audio/audio_components.h"
#include "engine/core/key_input.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/i18n/language.h"
#include "engine/i18n/localization.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/particle_effect.h"
#include "engine/render/scene_render.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/demo_scene.h"
#include "engine/ui/event_system.h"
#include "game/gameplay/pause_menu.h"
#include "game/menus/splash_scene.h"
#include "game/scenes/scenes.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"

namespace pondrel {

namespace {
std::uint64_t freshSeed() {
    std::random_device rd;
    return (std::uint64_t(rd()) << 32) ^ rd();
}
}  // namespace

GameRuntime::GameRuntime(const Options& options, std::unique_ptr<engine::PlatformServices> services,
                         engine::Renderer* renderer)
    : options_(options), services_(std::move(services)), renderer_(renderer) {
    try {
        settings_ = game::GameSettings::load(game::GameSettings::defaultPath());
    } catch (const engine::DataFileError& e) {
        throw StartupError(std::string("build settings: ") + e.what());
    }
    auto dataDir = resolveDataDirectory(options_);
    try {
        prefs_ = engine::PreferencesStore::open(dataDir / "prefs.sqlite");
    } catch (const engine::PrefsError& e) {
        throw StartupError(std::string("data directory: ") + e.what());
    }
    engine::PlayerPrefs::bind(prefs_.get());
    game::Cripto::configureSalt(settings_.cipherSalt);
    game::Cripto::configureKeyDirectory(dataDir);

    if (!renderer_) {
        ownRenderer_ = engine::createNullRenderer();
        renderer_ = ownRenderer_.get();
    }
    std::uint64_t seed = options_.seed ? *options_.seed : freshSeed();
    engine::Log::info("random seed " + std::to_string(seed));
    engine_ = std::make_unique<engine::Engine>(seed);
    installSystems();
}

GameRuntime::~GameRuntime() {
    engine_.reset();
    engine::PlayerPrefs::bind(nullptr);
}

void GameRuntime::installSystems() {
    bool window = renderer_ != ownRenderer_.get();
    engine::Engine& e = *engine_;
    // Order matters within a phase: the UI builds its draw list in Render before the frame is
    // drawn, so the render system comes last.
    e.addSystem<engine::AudioEngineSystem>(window ? engine::AudioOutputKind::Device
                                                  : engine::AudioOutputKind::Null);
    auto& particles = e.addSystem<engine::ParticleWorld>(engine::ParticleSettings{},
                                                         static_cast<std::uint32_t>(1));
    try {
        e.addSystem<engine::Localization>(
            engine::loadLanguageFolder(engine::defaultStringsFolder()));
    } catch (const std::exception& ex) {
        throw StartupError(std::string("string tables: ") + ex.what());
    }
    game::installGameSystems(e);
    engine::tweenSystem(e);
    auto& ui = engine::uiSystem(e);
    ui.setScreenSize({float(options_.width), float(options_.height)});
    ui.setBuildDrawListEachFrame(window);
    if (window) {
        auto& rs = e.addSystem<engine::RenderSystem>(
            e, *renderer_, engine::SceneRenderSettings{options_.width, options_.height, 0});
        rs.addContributor([&particles](engine::RenderFrame& f) { particles.contribute(f); });
        uiBridge_ = std::make_unique<UiFrameBridge>(*renderer_);
        rs.addContributor(
            [this, &ui](engine::RenderFrame& f) { uiBridge_->translate(ui.drawList(), f); });
        renderSystem_ = &rs;
    }
    objectPointer_ = std::make_unique<engine::ObjectPointerRouter>(e);
    objectPointer_->setScreenSize(float(options_.width), float(options_.height));
    game::registerMenuScenes(e);
    game::registerGameScenes(e, renderer_);
    // Every UI control on one screen, for checking the toolkit's look (--scene UiDemo).
    e.registerScene("UiDemo", [](engine::Engine& engine) { engine::ui::buildDemoScene(engine); });
}

engine::GameObject* GameRuntime::routePointer(const engine::UiPointerEvent& e) {
    auto& ui = engine::uiSystem(*engine_);
    switch (e.phase) {
        case engine::UiPointerPhase::Down:
            ui.updateLayout();
            if (ui.raycast({e.x, e.y})) return ui.dispatch(e);
            if (engine::GameObject* o = objectPointer_->down(e.finger, e.x, e.y)) return o;
            return ui.dispatch(e);
        case engine::UiPointerPhase::Drag:
            if (objectPointer_->holds(e.finger)) return objectPointer_->drag(e.finger, e.x, e.y);
            return ui.dispatch(e);
        case engine::UiPointerPhase::Up:
            if (objectPointer_->holds(e.finger)) return objectPointer_->up(e.finger, e.x, e.y);
            return ui.dispatch(e);
    }
    return nullptr;
}

void GameRuntime::back() {
    routeKey("Escape", true);
    routeKey("Escape", false);
}

bool GameRuntime::routeKey(const std::string& key, bool down) {
    return engine::dispatchKey(*engine_, engine::KeyEvent{key, down});
}

void GameRuntime::focusLost() {
    game::pauseOnFocusLoss(*engine_);
}

void GameRuntime::setScreenSize(int width, int height) {
    if (renderSystem_) renderSystem_->setViewport(width, height);
    engine::uiSystem(*engine_).setScreenSize({float(width), float(height)});
    objectPointer_->setScreenSize(float(width), float(height));
}

void GameRuntime::start() {
    std::string first = options_.startScene ? *options_.startScene : "Splash";
    if (!engine_->hasScene(first)) throw StartupError("unknown scene '" + first + "'");
    engine_->loadScene(first);
}

}  // namespace pondrel
