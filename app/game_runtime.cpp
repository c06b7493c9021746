#include "game_runtime.h"

#include <random>

#include "engine/core/key_input.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/platform/lifecycle_responses.h"
#include "engine/platform/platform_hub.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/scene_render.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/event_system.h"
#include "game/audio/persistent_audio.h"
#include "game/gameplay/pause_menu.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/scene_registry.h"
#include "game/state/cipher_salt_check.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"

namespace pondrel {

namespace {
std::uint64_t freshSeed() {
    std::random_device rd;
    return (std::uint64_t(rd()) << 32) ^ rd();
}
}  // namespace

StartupPrelude GameRuntime::prepare(const Options& options) {
    StartupPrelude prelude;
    try {
        prelude.settings = game::GameSettings::load(game::GameSettings::defaultPath());
    } catch (const engine::DataFileError& e) {
        throw StartupError(std::string("build settings: ") + e.what());
    }
    game::Cripto::configureSalt(prelude.settings.cipherSalt);
    game::Cripto::configureKeyDirectory(resolveDataDirectory(options));
    try {
        game::checkCipherSalt();
    } catch (const std::runtime_error& e) {
        prelude.cipherFault =
            std::make_exception_ptr(StartupError(std::string("build settings: ") + e.what()));
    }
    prelude.sounds = game::makeSoundBankInBackground();
    return prelude;
}

GameRuntime::GameRuntime(const Options& options, std::unique_ptr<engine::PlatformServices> services,
                         engine::Renderer* renderer)
    : GameRuntime(options, prepare(options), std::move(services), renderer) {}

GameRuntime::GameRuntime(const Options& options, StartupPrelude prelude,
                         std::unique_ptr<engine::PlatformServices> services,
                         engine::Renderer* renderer)
    : options_(options),
      settings_(std::move(prelude.settings)),
      services_(std::move(services)),
      renderer_(renderer) {
    auto dataDir = resolveDataDirectory(options_);
    try {
        prefs_ = engine::PreferencesStore::open(dataDir / "prefs.sqlite");
    } catch (const engine::PrefsError& e) {
        throw StartupError(std::string("data directory: ") + e.what());
    }
    if (prelude.cipherFault) std::rethrow_exception(prelude.cipherFault);
    engine::PlayerPrefs::bind(prefs_.get());
    game::StoreLinks::configure(settings_.storeWebAddress);

    if (!renderer_) {
        ownRenderer_ = engine::createNullRenderer();
        renderer_ = ownRenderer_.get();
    }
    std::uint64_t seed = options_.seed ? *options_.seed : freshSeed();
    engine::Log::info("random seed " + std::to_string(seed));
    engine_ = std::make_unique<engine::Engine>(seed);
    store_ = std::make_unique<engine::SimulatedStore>(
        engine::SimulatedStore::developmentSigningKey(), dataDir / "simulated_store.json");
    installSystems(seed, std::move(prelude.sounds));
}

GameRuntime::~GameRuntime() {
    engine_.reset();
    store_.reset();
    engine::PlayerPrefs::bind(nullptr);
}

void GameRuntime::installSystems(std::uint64_t seed, std::shared_ptr<game::SoundBank> sounds) {
    engine::Engine& e = *engine_;
    bool window = renderer_ != ownRenderer_.get();
    // The phone's services and the store's billing client, reached by behaviours through the hub.
    engine::PlatformHub& hub = e.system<engine::PlatformHub>();
    hub.services = services_.get();
    hub.billing = store_.get();
    e.installSystem<engine::SimulatedStoreDelivery>(e, *store_);
    try {
        game::installGameSystems(
            e, {window ? renderer_ : nullptr, options_.width, options_.height, seed, &settings_});
    } catch (const std::exception& ex) {
        throw StartupError(std::string("engine systems: ") + ex.what());
    }
    renderSystem_ = e.findSystem<engine::RenderSystem>();
    // The screen as a phone would describe it: its display cutout and its density.
    auto& ui = e.system<engine::EventSystem>();
    const SafeAreaOption& inset = options_.safeArea;
    ui.setSafeArea({float(inset.left), float(inset.top), float(inset.right), float(inset.bottom)});
    ui.setDpi(float(options_.dpi));
    engine::installLifecycleResponses(e, prefs_.get(), window ? renderer_ : nullptr);
    game::pauseWhenSentToBackground(e);
    objectPointer_ = std::make_unique<engine::ObjectPointerRouter>(e);
    objectPointer_->setScreenSize(float(options_.width), float(options_.height));
    game::registerScenes(e, renderer_, std::move(sounds));
}

engine::GameObject* GameRuntime::routePointer(const engine::PointerEvent& e) {
    auto& ui = engine_->system<engine::EventSystem>();
    switch (e.phase) {
        case engine::PointerPhase::Down:
            ui.updateLayout();
            if (ui.raycast({e.x, e.y})) return ui.dispatch(e);
            if (engine::GameObject* o = objectPointer_->down(e.finger, e.x, e.y)) return o;
            return ui.dispatch(e);
        case engine::PointerPhase::Drag:
            if (objectPointer_->holds(e.finger)) return objectPointer_->drag(e.finger, e.x, e.y);
            return ui.dispatch(e);
        case engine::PointerPhase::Up:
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
    // Escape is the back key: it closes what is open on top before the scene hears it.
    if (key == "Escape" && down) return engine::dispatchBack(*engine_);
    return engine::dispatchKey(*engine_, engine::KeyEvent{key, down});
}

void GameRuntime::focusLost() {
    game::pauseOnFocusLoss(*engine_);
}

void GameRuntime::appEvent(engine::AppEvent event) {
    engine::raiseAppEvent(*engine_, event);
    if (event == engine::AppEvent::Terminating) terminating_ = true;
}

void GameRuntime::setScreenSize(int width, int height) {
    if (renderSystem_) renderSystem_->setViewport(width, height);
    engine_->system<engine::EventSystem>().setScreenSize({float(width), float(height)});
    objectPointer_->setScreenSize(float(width), float(height));
}

void GameRuntime::start() {
    std::string first = options_.startScene ? *options_.startScene
                                            : std::string(game::Constant::ScenesNames::SPLASH);
    if (!engine_->hasScene(first)) throw StartupError("unknown scene '" + first + "'");
    engine_->loadScene(first);
}

}  // namespace pondrel
