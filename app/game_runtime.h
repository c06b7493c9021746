#pragma once
// Everything one run of the game needs, wired in one place: the engine with its systems, the
// player's preferences, the build settings, the platform services and the game's scenes.

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/app_lifecycle.h"
#include "engine/core/engine.h"
#include "engine/platform/object_pointer.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/simulated_store.h"
#include "engine/prefs/preferences_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "game/config/game_settings.h"
#include "options.h"

namespace engine {
class RenderSystem;
}
namespace game {
struct SoundBank;
}

namespace pondrel {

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
    /// One of the system's lifecycle events (from the window, or the driver's `lifecycle`
    /// command), raised on the engine: background pauses a game and the sound and saves the
    /// preferences, foreground brings the sound back, low memory drops caches, terminating
    /// commits the store and asks the loop to end.
    void appEvent(engine::AppEvent event);
    /// The system said the process ends; the window loop stops and the store closes.
    bool terminating() const { return terminating_; }

  private:
    void installSystems(std::uint64_t seed, std::shared_ptr<game::SoundBank> sounds);

    Options options_;
    game::GameSettings settings_;
    std::unique_ptr<engine::PreferencesStore> prefs_;
    std::unique_ptr<engine::PlatformServices> services_;
    std::unique_ptr<engine::SimulatedStore> store_;
    std::unique_ptr<engine::Renderer> ownRenderer_;
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderSystem* renderSystem_ = nullptr;
    std::unique_ptr<engine::ObjectPointerRouter> objectPointer_;
    bool terminating_ = false;
};

}  // namespace pondrel
