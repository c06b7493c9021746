/*
 * Puts a random alternative on the slot's source and leaves playing it to the caller.
 */
#include "game/audio/sfx_source.h"

#include "engine/core/engine.h"

namespace game {

engine::AudioSourceComponent* SFXSource::GetSourceRandomed() {
    engine::AudioSourceComponent* source = audioSource.get();
    if (!source || !audioClips || audioClips->empty()) return source;
    // The upper bound is exclusive: two clips give 0 or 1.
    int r = engine().random().range(0, static_cast<int>(audioClips->size()));
    source->setClip((*audioClips)[static_cast<std::size_t>(r)]);
    return source;
}

}  // namespace game
