#pragma once
/// Puts the rendered menu loop on the music player's source once the music library has it,
/// then has the library render the play scene's loop too. The
/// source starts with a silent stand-in of the same length, so the audio manager can start,
/// fade and stop it from the first frame; the swap keeps it playing (or stopped) and its
/// volume. Only where a sound device hears it: without one the stand-in stays, so headless
/// runs do not depend on when a worker thread finishes.

#include <memory>

#include "engine/core/component.h"

namespace game {

class MusicLibrary;

class MenuMusicLoader : public engine::Behaviour {
  public:
    explicit MenuMusicLoader(std::shared_ptr<MusicLibrary> library)
        : library_(std::move(library)) {}
    void update() override;

  private:
    std::shared_ptr<MusicLibrary> library_;
};

}  // namespace game
