#pragma once
/// One sound slot of the audio manager: an audio source and the alternative clips among which
/// each play picks one at random.

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class SFXSource : public engine::Behaviour {
  public:
    /// A label for the sound; nothing reads it.
    std::string Name;
    /// The source that plays this sound (it may sit on another object).
    engine::Ref<engine::AudioSourceComponent> audioSource;
    /// The alternatives; absent or empty leaves the source's own clip.
    std::optional<std::vector<engine::AudioClip>> audioClips;

    /// The slot's source with a clip drawn uniformly from audioClips put on it; null when the
    /// source is missing.
    engine::AudioSourceComponent* GetSourceRandomed();
};

}  // namespace game
