/*
 * Wires one run of the game together and is the way its input gets in. Construction keeps a fixed
 * order: settings and salt check, data folder, preferences, seed, engine, store, then systems and
 * scenes. Each input method hands its event to the recorder, if there is one, before acting on the
 * engine, so a replay lists inputs in the order they took effect. frame() does the same with the
 * time step, and a hook at the end of the frame lets the recorder and the frame watch see the
 * outcome.
 */
#include "game_runtime.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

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
#include "replay_recorder.h"

namespace pondrel {

namespace {
/// The simulated store's account, in the data folder.
constexpr const char* kStoreFile = "simulated_store.json";

// Puts one draw in the upper 32 bits and xors a second into the lower. The cast comes before the
// shift, since shifting a 32-bit value by 32 is undefined.
std::uint64_t freshSeed() {
    std::random_device rd;
    return (std::uint64_t(rd()) << 32) ^ rd();
}
}  // namespace

// A settings fault throws at once; a salt fault only travels in the prelude, and the constructor
// rethrows it.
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
        // Wrapped as a StartupError already here, so the later rethrow needs no conversion to
        // reach main's handler.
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
    // Comes first because both the preferences file and the store file live in this folder.
    dataFolder_ = std::make_unique<RunDataFolder>(options_);
    const std::filesystem::path& dataDir = dataFolder_->path();
    try {
        prefs_ = engine::PreferencesStore::open(dataDir / "prefs.sqlite");
    } catch (const engine::PrefsError& e) {
        throw StartupError(std::string("data directory: ") + e.what());
    }
    // Thrown ahead of the bind below, so PlayerPrefs is not pointed at this store when the salt
    // check failed.
    if (prelude.cipherFault) std::rethrow_exception(prelude.cipherFault);
    engine::PlayerPrefs::bind(prefs_.get());
    game::StoreLinks::configure(settings_.storeWebAddress);

    if (!renderer_) {
        ownRenderer_ = engine::createNullRenderer();
        renderer_ = ownRenderer_.get();
    }
    // Tests whether a seed was given, not its value, so a given 0 is used as it stands. The logged
    // number lets a run with a random seed be repeated.
    std::uint64_t seed = options_.seed ? *options_.seed : freshSeed();
    seed_ = seed;
    engine::Log::info("random seed " + std::to_string(seed));
    engine_ = std::make_unique<engine::Engine>(seed);
    store_ = std::make_unique<engine::SimulatedStore>(
        engine::SimulatedStore::developmentSigningKey(), dataDir / kStoreFile);
    installSystems(seed, std::move(prelude.sounds));
}

// Takes things down in dependency order by hand. The replay goes first because finishing it still
// needs the engine, and its exceptions are caught because one leaving a destructor would end the
// process.
GameRuntime::~GameRuntime() {
    try {
        finishRecording();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("replay: ") + e.what());
    }
    // The engine's systems were given raw pointers or references to the store and the preferences,
    // so the engine goes before both.
    engine_.reset();
    store_.reset();
    // Unbinds before the store is freed, so PlayerPrefs does not keep a dangling pointer.
    engine::PlayerPrefs::bind(nullptr);
    prefs_.reset();
}

void GameRuntime::installSystems(std::uint64_t seed, std::shared_ptr<game::SoundBank> sounds) {
    engine::Engine& e = *engine_;
    // With a caller's renderer ownRenderer_ is null and the two differ; headless, both name the
    // same null renderer and this is false.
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
    // Scenes get renderer_ itself, not the null passed to the systems above, so they have a
    // renderer to work with in headless runs too.
    game::registerScenes(e, renderer_, std::move(sounds));
    // Both members are tested on every frame because recording and the watch can be set long after
    // this hook is installed.
    e.addPhaseHook(engine::FramePhase::EndOfFrame, [this] {
        if (recorder_) recorder_->afterFrame(*engine_);
        if (frameWatch_) frameWatch_();
    });
}

namespace {
const char* phaseName(engine::PointerPhase p) {
    switch (p) {
        case engine::PointerPhase::Down:
            return "down";
        case engine::PointerPhase::Drag:
            return "drag";
        case engine::PointerPhase::Up:
            return "up";
    }
    return "?";
}

/// A coordinate as the shortest text that reads back as the same float, which keeps replays
/// small; a value whose text would read back otherwise through a double keeps every digit.
engine::Json coordinate(float v) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    if (ec != std::errc()) return engine::Json(v);
    // to_chars writes no terminating zero, so the text is copied into a string for strtod. For
    // 0.1f the text is "0.1"; read as a double and cast back it gives 0.1f again, so the short 0.1
    // is stored instead of 0.10000000149011612.
    double shortest = std::strtod(std::string(text, end).c_str(), nullptr);
    if (static_cast<float>(shortest) != v) return engine::Json(v);
    return engine::Json(shortest);
}

// The order is phase, finger, x, y: finger 0 pressing at (12.5, 40) becomes ["down", 0, 12.5, 40].
engine::Json pointerJson(const engine::PointerEvent& e) {
    return engine::Json(engine::Json::Array{engine::Json(phaseName(e.phase)),
                                            engine::Json(e.finger), coordinate(e.x),
                                            coordinate(e.y)});
}

engine::Json event(const char* kind, engine::Json value) {
    engine::Json j = engine::Json::object();
    j.set(kind, std::move(value));
    return j;
}
}  // namespace

// Stamps the input with the engine's current frame count, so callers must record before they do
// anything that could advance it.
void GameRuntime::record(const engine::Json& e) {
    if (recorder_) recorder_->input(engine_->clock().frameCount(), e);
}

// Kept under "queue", apart from the "ptr" of routePointer(): this event waits for a frame to take
// it, while that one acts at once.
void GameRuntime::queuePointer(const engine::PointerEvent& e) {
    record(event("queue", pointerJson(e)));
    engine_->system<engine::EventSystem>().pushPointer(e);
}

void GameRuntime::loadScene(const std::string& scene) {
    record(event("load", scene));
    engine_->loadScene(scene);
}

// The engine runs on the rounded step, not on dt, so live run and replay see the same number: 1/60
// s becomes 16667 microseconds and then 0.016667 s.
void GameRuntime::frame(double dt) {
    std::int64_t micros = std::llround(dt * 1e6);
    if (recorder_) recorder_->step(engine_->clock().frameCount(), micros);
    engine_->frame(static_cast<double>(micros) / 1e6);
    // Checked after the frame has run, so a replay that reaches its byte limit ends on a completed
    // frame.
    if (recorder_ && recorder_->full()) recorder_->finish(*engine_);
}

void GameRuntime::startRecording(const std::filesystem::path& file, const std::string& mode,
                                 engine::Json options, std::uintmax_t byteLimit) {
    ReplayHeader h;
    h.build = buildId();
    h.seed = seed_;
    h.width = options_.width;
    h.height = options_.height;
    h.dataHash = simulationDataHash();
    h.mode = mode;
    // Every mode but "window" counts as fixed step.
    h.fixedStep = mode != "window";
    h.options = std::move(options);
    // The type is stored beside each value, so an integer 5 and a string "5" stay distinct.
    // Whatever is not an Int is taken from stringValue.
    for (const auto& entry : prefs_->entries()) {
        engine::Json v = engine::Json::object();
        if (entry.type == engine::PrefType::Int) {
            v.set("type", "int");
            v.set("value", entry.intValue);
        } else {
            v.set("type", "string");
            v.set("value", entry.stringValue);
        }
        h.prefs.set(entry.key, std::move(v));
    }
    // What the store's account holds (owned purchases, the next order) decides purchases too.
    if (std::ifstream in(resolveDataDirectory(options_) / kStoreFile, std::ios::binary); in) {
        std::ostringstream text;
        text << in.rdbuf();
        h.store = text.str();
    }
    try {
        recorder_ = std::make_unique<ReplayRecorder>(file, h);
        recorder_->setByteLimit(byteLimit);
    } catch (const std::exception& e) {
        throw StartupError(std::string("replay: ") + e.what());
    }
}

void GameRuntime::recordCommand(const engine::Json& request) {
    engine::Json copy = request;
    if (copy.isObject()) {
        // The id only pairs answers with requests; it plays no part in the game.
        engine::Json without = engine::Json::object();
        for (const auto& [k, v] : copy.asObject()) {
            if (k != "id") without.set(k, v);
        }
        copy = std::move(without);
    }
    record(event("cmd", std::move(copy)));
}

// recorder_ is kept, so recording() stays true and the destructor's call reaches finish() again
// after an earlier one; finish() must bear being called twice.
void GameRuntime::finishRecording() {
    if (!recorder_) return;
    recorder_->finish(*engine_);
}

engine::GameObject* GameRuntime::routePointer(const engine::PointerEvent& e) {
    record(event("ptr", pointerJson(e)));
    auto& ui = engine_->system<engine::EventSystem>();
    switch (e.phase) {
        case engine::PointerPhase::Down:
            // Layout is brought up to date first, so the raycast tests controls where they are
            // now. UI wins over a 3D object under the same point, and a press that hits neither
            // still goes to the UI.
            ui.updateLayout();
            if (ui.raycast({e.x, e.y})) return ui.dispatch(e);
            if (engine::GameObject* o = objectPointer_->down(e.finger, e.x, e.y)) return o;
            return ui.dispatch(e);
        case engine::PointerPhase::Drag:
            // Ownership is per finger and set by the press: a finger that took an object keeps it
            // even when dragged across a button, while another finger can work the UI.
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

// Only the press of Escape means back; its release goes to the key handlers like any other key, so
// back() sends one event down each path.
bool GameRuntime::routeKey(const std::string& key, bool down) {
    engine::Json k = engine::Json::object();
    k.set("key", key);
    k.set("down", down);
    record(k);
    // Escape is the back key: it closes what is open on top before the scene hears it.
    if (key == "Escape" && down) return engine::dispatchBack(*engine_);
    return engine::dispatchKey(*engine_, engine::KeyEvent{key, down});
}

void GameRuntime::focusLost() {
    record(event("focusLost", true));
    game::pauseOnFocusLoss(*engine_);
}

void GameRuntime::appEvent(engine::AppEvent what) {
    record(event("app", std::string(engine::appEventName(what))));
    engine::raiseAppEvent(*engine_, what);
    // Set after the event is raised, so its handlers have run before terminating() turns true.
    // Nothing here clears it again.
    if (what == engine::AppEvent::Terminating) terminating_ = true;
}

void GameRuntime::setScreenSize(int width, int height) {
    record(event("resize",
                 engine::Json(engine::Json::Array{engine::Json(width), engine::Json(height)})));
    // Renderer, UI and object router each hold their own copy of the size and must change
    // together, or presses would be tested against the wrong screen. There is no render system
    // when headless.
    if (renderSystem_) renderSystem_->setViewport(width, height);
    engine_->system<engine::EventSystem>().setScreenSize({float(width), float(height)});
    objectPointer_->setScreenSize(float(width), float(height));
}

// Goes through loadScene(), so the first scene lands in the replay only if startRecording() was
// called before this.
void GameRuntime::start() {
    std::string first = options_.startScene ? *options_.startScene
                                            : std::string(game::Constant::ScenesNames::SPLASH);
    if (!engine_->hasScene(first)) throw StartupError("unknown scene '" + first + "'");
    loadScene(first);
}

}  // namespace pondrel
