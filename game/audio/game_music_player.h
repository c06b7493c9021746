#pragma once
/// The play scene's looping music. It is made once per run, the first time it is needed, and
/// only where it can be heard (a run with a sound device); its volume is the stored music level.
/// While it lives the menu music's mixer group is silent, so one music plays at a time.

#include <memory>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace game {

/// The generated music, shared by every play scene of the run.
struct MusicLibrary {
    std::optional<engine::AudioClip> game;
};

class GameMusicPlayer : public engine::Behaviour {
  public:
    explicit GameMusicPlayer(std::shared_ptr<MusicLibrary> library)
        : library_(std::move(library)) {}
    void start() override;
    void onDestroy() override;

  private:
    std::shared_ptr<MusicLibrary> library_;
};

}  // namespace game
