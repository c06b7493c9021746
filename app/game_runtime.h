#pragma once
// Everything one run of the game needs, wired in one place: the engine with its systems, the
// player's preferences, the build settings, the platform services and the game's scenes.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/app_lifecycle.h"
#include "engine/core/engine.h"
#include "engine/data/json.h"
#include "engine/platform/object_pointer.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/simulated_store.h"
#include "engine/prefs/preferences_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "game/config/game_settings.h"
#include "options.h"
#include "run_data_folder.h"

namespace engine {
class RenderSystem;
}
namespace game {
struct SoundBank;
}

namespace pondrel {

class ReplayRecorder;

/// A fault at start (settings, data folder) that ends the program with status 1.
class StartupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The start-up work that needs neither the window nor the engine: the build settings, the
/// cipher-salt check, and the sound effects (synthesised on a thread of their own from here
/// on). A windowed start makes it on a worker thread while the window opens.
struct StartupPrelude {
    game::GameSettings settings;
    /// A failed cipher-salt check, raised once the data folder is open, so a start with both
    /// faults reports the data folder first, as it always has.
    std::exception_ptr cipherFault;
    std::shared_ptr<game::SoundBank> sounds;
};

class GameRuntime {
  public:
    /// Reads the settings, configures and checks the cipher salt, starts the sound effects.
    /// Any thread (the engine's log is not used). Throws StartupError for the settings.
    static StartupPrelude prepare(const Options& options);

    /// Reads the settings, opens the preferences and builds the engine with its systems.
    /// `renderer` null: headless, meshes go to a renderer that draws nothing and no frame is
    /// built. Throws StartupError.
    GameRuntime(const Options& options, std::unique_ptr<engine::PlatformServices> services,
                engine::Renderer* renderer = nullptr);
    /// The same, over a prelude already made (on the main thread from here).
    GameRuntime(const Options& options, StartupPrelude prelude,
                std::unique_ptr<engine::PlatformServices> services,
                engine::Renderer* renderer = nullptr);
    ~GameRuntime();

    engine::Engine& engine() { return *engine_; }
    engine::PreferencesStore& prefs() { return *prefs_; }
    engine::PlatformServices& services() { return *services_; }
    /// The store behind the billing client (the simulated one on the desktop and headless).
    engine::SimulatedStore& store() { return *store_; }
    engine::Renderer& renderer() { return *renderer_; }
    /// The frame drawer; null when headless.
    engine::RenderSystem* renderSystem() { return renderSystem_; }
    const game::GameSettings& settings() const { return settings_; }
    const Options& options() const { return options_; }
    bool windowed() const { return renderSystem_ != nullptr; }

    /// Loads the first scene: the splash, or the one named by --scene.
    void start();
    /// Tells the screen-space parts (UI canvas, renderer) the screen's new size in pixels.
    void setScreenSize(int width, int height);
    /// Routes one pointer event now: to the UI control under a press, else to the 3D object
    /// under it; drags and releases follow their press. Returns the object that took it.
    engine::GameObject* routePointer(const engine::PointerEvent& e);
    /// The desktop's back key (Escape) or the phone's: a press of "Escape", which closes the
    /// dialog, panel or overlay on top, else pauses the play scene or leaves Home.
    void back();
    /// Routes one key event now to the scene's key handlers (named as the platform layer names
    /// keys: "Escape", "Space", "W", "Left", ...). Returns whether one took it.
    bool routeKey(const std::string& key, bool down);
    /// The window lost focus: the play scene pauses.
    void focusLost();
    /// Queues a pointer event for the next frame's Input phase (the bot's way in).
    void queuePointer(const engine::PointerEvent& e);
    /// Loads `scene` now, as the bot does to start its game.
    void loadScene(const std::string& scene);
    /// Runs one frame of the step the window chose, kept to whole microseconds so that a
    /// replay repeats it exactly.
    void frame(double dt);

    /// Records everything the simulation sees from here on into `file` (a replay): the run's
    /// seed, screen and stored preferences now, then every input routed through this object.
    /// `mode` is "window", "bot" or "driver"; `options` what that mode needs to be repeated.
    /// Throws StartupError when the file cannot be written.
    /// `byteLimit` (0: none): past it the replay ends, complete up to there.
    void startRecording(const std::filesystem::path& file, const std::string& mode,
                        engine::Json options = engine::Json::object(),
                        std::uintmax_t byteLimit = 0);
    /// A driver request that changes the game by other ways than the inputs above (a click on
    /// a named control, a slider, a scene load, prefs, ads, billing), recorded as given.
    void recordCommand(const engine::Json& request);
    /// Ends the replay being recorded (its end line); nothing when none is.
    void finishRecording();
    bool recording() const { return recorder_ != nullptr; }
    /// Called at the end of every frame, after the recorder (for a replay's checks).
    void setFrameWatch(std::function<void()> fn) { frameWatch_ = std::move(fn); }
    std::uint64_t seed() const { return seed_; }
    /// One of the system's lifecycle events (from the window, or the driver's `lifecycle`
    /// command), raised on the engine: background pauses a game and the sound and saves the
    /// preferences, foreground brings the sound back, low memory drops caches, terminating
    /// commits the store and asks the loop to end.
    void appEvent(engine::AppEvent event);
    /// The system said the process ends; the window loop stops and the store closes.
    bool terminating() const { return terminating_; }

  private:
    void installSystems(std::uint64_t seed, std::shared_ptr<game::SoundBank> sounds);
    void record(const engine::Json& event);

    Options options_;
    game::GameSettings settings_;
    // Before the preferences: the folder is locked while they are open and removed after.
    std::unique_ptr<RunDataFolder> dataFolder_;
    std::unique_ptr<engine::PreferencesStore> prefs_;
    std::unique_ptr<engine::PlatformServices> services_;
    std::unique_ptr<engine::SimulatedStore> store_;
    std::unique_ptr<engine::Renderer> ownRenderer_;
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderSystem* renderSystem_ = nullptr;
    std::unique_ptr<engine::ObjectPointerRouter> objectPointer_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::function<void()> frameWatch_;
    std::uint64_t seed_ = 0;
    bool terminating_ = false;
};

}  // namespace pondrel
