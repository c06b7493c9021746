#pragma once
/// The play scene's looping music at the stored music level, with a sound device or the null
/// output alike (which advances playback as a device would). The loop comes from the music
/// library, which renders it on a worker thread: the player starts it on the first frame it is
/// ready and never waits for it.
/// While it lives the menu music's mixer group is silent, so one music plays at a time.

#include <functional>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_load.h"
#include "engine/core/component.h"

namespace game {

/// The game's two music loops (game/music), shared by every scene of the run. Each is rendered
/// on a worker thread the first time it is asked for (or at preload()): the game ships their
/// code, not recordings of them, which keeps the package small.
class MusicLibrary {
  public:
    using Render = std::function<engine::AudioClip()>;
    /// The composed loops.
    MusicLibrary();
    /// Other loops (tests): each function renders one on the worker and may throw.
    MusicLibrary(Render menu, Render game);

    /// Starts rendering both loops now, so they are ready by the time a scene plays them.
    void preload();
    /// The loop once rendered, else null (and rendering starts); never waits.
    const engine::AudioClip* menu();
    const engine::AudioClip* game();
    /// Blocks until both loops are rendered (or failed): for tests and tools only.
    void waitForAll();

  private:
    engine::ClipLoad& load(std::unique_ptr<engine::ClipLoad>& slot, const char* name,
                           const Render& render);

    Render renderMenu_;
    Render renderGame_;
    std::unique_ptr<engine::ClipLoad> menu_;
    std::unique_ptr<engine::ClipLoad> game_;
};

class GameMusicPlayer : public engine::Behaviour {
  public:
    explicit GameMusicPlayer(std::shared_ptr<MusicLibrary> library)
        : library_(std::move(library)) {}
    void start() override;
    void onDestroy() override;
    void update() override;

    /// Whether the loop has been started.
    bool started() const { return started_; }

  private:
    void tryPlay();

    std::shared_ptr<MusicLibrary> library_;
    bool started_ = false;
};

}  // namespace game
