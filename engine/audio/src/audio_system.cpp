/*
 * Turns the registered sources into a flat list of voices for the output device to mix. Each
 * update() moves the mixer and the sources on, then publish() collects what is playing and swaps
 * it into the shared list, under the mutex the audio callback also takes. The device is opened
 * either in the constructor or on a worker thread, whose result a later update() adopts. Without a
 * device the sources still advance, and renderMix() can mix them into a caller's buffer.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "sdl_output.h"
#include "voice_mixer.h"

namespace engine {

namespace {

struct OpenResult {
    std::unique_ptr<SdlOutput> device;
    std::string whyNot;
};

OpenResult openDevice(VoiceList& list) {
    OpenResult r;
    r.device = SdlOutput::open(list, r.whyNot);
    return r;
}

// The reason is already copied into whyNot when SDL's per-thread state, which includes its error
// text, is freed.
OpenResult openDeviceOnWorker(VoiceList& list) {
    OpenResult r = openDevice(list);
    SdlOutput::releaseThreadState();
    return r;
}

// ALSA's first complaint (it may come from any thread) goes to the log from the main thread.
void logAlsaWarning() {
    if (auto text = SdlOutput::takeAlsaWarning()) Log::warning(*text);
}

}  // namespace

struct AudioSystem::Impl {
    AudioOutputKind requested = AudioOutputKind::Null;
    AudioMixer mixer;
    std::vector<AudioSource*> sources;
    VoiceList published;
    // Scratch list for publish(). The swap trades its storage with the published list, so both
    // buffers are reused from call to call.
    std::vector<Voice> building;
    // Has its own play cursors, apart from the device's mixer; they carry over from one
    // renderMix() call to the next.
    VoiceMixer offline;
    // Last, so the device (or one still opening) stops before the list it reads goes away.
    std::future<OpenResult> opening;
    std::unique_ptr<SdlOutput> device;

    void takeUp(OpenResult opened) {
        logAlsaWarning();
        device = std::move(opened.device);
        if (!device) {
            Log::warning("audio: no output device (" + opened.whyNot + "); playing silently");
        }
    }

    // Rebuilds `out` from the playing sources. Although const, it also resets the stream of a
    // source that is stopped or has an empty clip.
    void collect(std::vector<Voice>& out) const {
        out.clear();
        for (AudioSource* s : sources) {
            if (!s->isPlaying() || s->clip().empty()) {
                s->stream_.reset();
                continue;
            }
            const AudioClip& clip = s->clip();
            // Seconds to clip frames: position 1.5 at 44100 Hz gives frame 66150. The mixer uses
            // it only for a voice it has no cursor for.
            const double startFrame = static_cast<double>(s->position_) * clip.sampleRate();
            out.push_back(Voice{s->voiceId_, clip, startFrame,
                                s->volume() * mixer.effectiveVolume(s->group()),
                                static_cast<double>(clip.sampleRate()) * s->pitch(), s->loop(),
                                clip.isStreamed() ? s->streamWindow(startFrame) : nullptr});
        }
    }
};

AudioSystem::AudioSystem(AudioOutputKind requested, DeviceOpen open)
    : impl_(std::make_unique<Impl>()) {
    impl_->requested = requested;
    impl_->mixer.addGroup("Music");
    impl_->mixer.addGroup("SFX");
    impl_->mixer.addSnapshot({"Normal", {{"Master", 1.0f}}});
    impl_->mixer.addSnapshot({"Mute", {{"Master", 0.0f}}});
    if (requested != AudioOutputKind::Device) return;
    if (open == DeviceOpen::Now) {
        impl_->takeUp(openDevice(impl_->published));
    } else {
        // The worker keeps a reference to the published list, which stays put because Impl lives
        // on the heap.
        impl_->opening =
            std::async(std::launch::async, openDeviceOnWorker, std::ref(impl_->published));
    }
}

AudioSystem::~AudioSystem() {
    // An open still under way is waited for, so its device closes before the list it reads.
    if (impl_->opening.valid()) impl_->opening.get().device.reset();
    impl_->device.reset();
    for (AudioSource* s : impl_->sources) s->system_ = nullptr;
}

// Tells what is in use, not what was asked for: Null while an open is pending and after one has
// failed.
AudioOutputKind AudioSystem::output() const {
    return impl_->device ? AudioOutputKind::Device : AudioOutputKind::Null;
}

AudioOutputKind AudioSystem::requestedOutput() const {
    return impl_->requested;
}

bool AudioSystem::deviceOpening() const {
    return impl_->opening.valid();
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

// Needs a valid future. The zero wait only polls, so a slow open never stalls update(); get() then
// invalidates the future, which ends deviceOpening().
void AudioSystem::adoptOpenedDevice() {
    if (impl_->opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    impl_->takeUp(impl_->opening.get());
}

void AudioSystem::update(double dt) {
    if (impl_->opening.valid()) adoptOpenedDevice();
    if (impl_->device) logAlsaWarning();
    // Zero time still runs the steps below, so volume changes are published. The mixer goes first
    // so that collect() sees its new volumes.
    if (dt < 0 || suspended_) dt = 0;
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

void AudioSystem::setSuspended(bool suspended) {
    if (suspended_ == suspended) return;
    suspended_ = suspended;
    Log::info(suspended ? "audio: suspended" : "audio: resumed");
    // Suspending publishes an empty list. Once a mix has run on it the cursors are gone, and
    // resumed voices start from their sources' positions.
    publish();
}

void AudioSystem::renderMix(std::span<float> stereo, int sampleRate) {
    std::vector<Voice> voices;
    if (!suspended_) impl_->collect(voices);
    impl_->offline.mix(voices, stereo, sampleRate);
}

void AudioSystem::registerSource(AudioSource* source) {
    impl_->sources.push_back(source);
}

void AudioSystem::unregisterSource(AudioSource* source) {
    auto& v = impl_->sources;
    auto it = std::find(v.begin(), v.end(), source);
    // An unknown source is ignored. Otherwise the last entry fills the gap, so the order of
    // sources is not kept.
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
    impl_->building.clear();
    if (!suspended_) impl_->collect(impl_->building);
    {
        // Collecting is done before the lock, so the audio thread waits at most for the exchange
        // of two vectors.
        std::lock_guard lock(impl_->published.mutex);
        std::swap(impl_->published.voices, impl_->building);
    }
    // The old list (and any clip only it held) is released here, on the main thread.
    impl_->building.clear();
}

}  // namespace engine
