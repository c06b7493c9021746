#include "engine/audio/audio_system.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "sdl_output.h"
#include "voice_mixer.h"

namespace engine {

struct AudioSystem::Impl {
    AudioMixer mixer;
    std::vector<AudioSource*> sources;
    VoiceList published;
    std::vector<Voice> building;
    VoiceMixer offline;
    // Last, so the device thread stops before the list it reads goes away.
    std::unique_ptr<SdlOutput> device;

    void collect(std::vector<Voice>& out) const {
        out.clear();
        for (const AudioSource* s : sources) {
            if (!s->isPlaying() || s->clip().empty()) continue;
            const AudioClip& clip = s->clip();
            out.push_back(Voice{s->voiceId_, clip,
                                static_cast<double>(s->position_) * clip.sampleRate(),
                                s->volume() * mixer.effectiveVolume(s->group()),
                                static_cast<double>(clip.sampleRate()) * s->pitch(), s->loop()});
        }
    }
};

AudioSystem::AudioSystem(AudioOutputKind requested) : impl_(std::make_unique<Impl>()) {
    impl_->mixer.addGroup("Music");
    impl_->mixer.addGroup("SFX");
    impl_->mixer.addSnapshot({"Normal", {{"Master", 1.0f}}});
    impl_->mixer.addSnapshot({"Mute", {{"Master", 0.0f}}});
    if (requested == AudioOutputKind::Device) {
        std::string whyNot;
        impl_->device = SdlOutput::open(impl_->published, whyNot);
        if (!impl_->device) {
            Log::warning("audio: no output device (" + whyNot + "); playing silently");
        }
    }
}

AudioSystem::~AudioSystem() {
    impl_->device.reset();
    for (AudioSource* s : impl_->sources) s->system_ = nullptr;
}

AudioOutputKind AudioSystem::output() const {
    return impl_->device ? AudioOutputKind::Device : AudioOutputKind::Null;
}

int AudioSystem::deviceSampleRate() const {
    return impl_->device ? impl_->device->sampleRate() : 0;
}

AudioMixer& AudioSystem::mixer() {
    return impl_->mixer;
}
const AudioMixer& AudioSystem::mixer() const {
    return impl_->mixer;
}

void AudioSystem::update(double dt) {
    if (dt < 0) dt = 0;
    impl_->mixer.update(dt);
    for (AudioSource* s : impl_->sources) s->advance(dt);
    publish();
}

std::size_t AudioSystem::sourceCount() const {
    return impl_->sources.size();
}

std::size_t AudioSystem::playingCount() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->sources.begin(), impl_->sources.end(),
                      [](const AudioSource* s) { return s->isPlaying(); }));
}

void AudioSystem::stopAll() {
    for (AudioSource* s : impl_->sources) {
        s->playing_ = false;
        s->position_ = 0;
    }
    publish();
}

void AudioSystem::renderMix(std::span<float> stereo, int sampleRate) {
    std::vector<Voice> voices;
    impl_->collect(voices);
    impl_->offline.mix(voices, stereo, sampleRate);
}

void AudioSystem::registerSource(AudioSource* source) {
    impl_->sources.push_back(source);
}

void AudioSystem::unregisterSource(AudioSource* source) {
    auto& v = impl_->sources;
    auto it = std::find(v.begin(), v.end(), source);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
    if (source->isPlaying()) publish();
}

void AudioSystem::sourceChanged() {
    publish();
}

void AudioSystem::publish() {
    if (!impl_->device) return;
    impl_->collect(impl_->building);
    {
        std::lock_guard lock(impl_->published.mutex);
        std::swap(impl_->published.voices, impl_->building);
    }
    // The old list (and any clip only it held) is released here, on the main thread.
    impl_->building.clear();
}

}  // namespace engine
