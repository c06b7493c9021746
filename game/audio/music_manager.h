#pragma once
/// The background-music player: plays its object's audio source from the moment its scene
/// starts, survives scene loads, and sets the music's volume from the stored music level
/// (level x 0.1; 0 silences it without stopping it). Only one player acts: one created while
/// another is alive destroys its own object before it plays.

#include "engine/audio/audio_components.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class MusicManager : public engine::Behaviour {
  public:
    /// The audio source of this object, taken when the scene starts.
    engine::Ref<engine::AudioSourceComponent> audioSource;

    void awake() override;
    void start() override;
    /// Sets the music source's volume from the level stored under "SoundView_Music".
    void checkMusicForPalyeAndPuse();

  private:
    bool duplicate_ = false;
};

}  // namespace game
