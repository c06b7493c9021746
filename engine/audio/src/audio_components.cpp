/*
 * Advances the audio system in each Render phase by the clock's delta, and creates a component's
 * source on first use.
 */
#include "engine/audio/audio_components.h"

namespace engine {

void AudioEngineSystem::onPhase(FramePhase phase) {
    if (phase == FramePhase::Render) audio_->update(Engine::current().clock().deltaTime());
}

AudioSource& AudioSourceComponent::source() {
    if (!source_) {
        source_.emplace(engine().system<AudioEngineSystem>().audio());
        source_->setGroup("SFX");
        // A clip held back until there was a source is handed over once.
        if (pendingClip_) {
            source_->setClip(std::move(*pendingClip_));
            pendingClip_.reset();
        }
    }
    return *source_;
}

void AudioSourceComponent::onDisable() {
    if (source_) source_->stop();
}

void AudioSourceComponent::onDestroy() {
    source_.reset();
}

}  // namespace engine
