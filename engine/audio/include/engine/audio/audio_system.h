#pragma once
/// The audio engine service: owns the mixer and the output, knows every live AudioSource and
/// advances their playback from the frame loop with update(dt). Headless (null output) the
/// playback state moves with the game clock exactly as it does in a window; with the device
/// output the same state is also mixed into the sound card on SDL's audio thread, which reads
/// only a lock-protected snapshot published by the main thread. Main thread API; only a
/// background device open (DeviceOpen::InBackground) runs on a worker thread of its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/audio/audio_mixer.h"

namespace engine {

class AudioSource;

enum class AudioOutputKind {
    Null,    ///< no device: playback state only (headless, tests)
    Device,  ///< SDL audio device (honours SDL_AUDIODRIVER, e.g. "disk")
};

/// When a Device request opens the device.
enum class DeviceOpen {
    Now,  ///< in the constructor, which waits for it
    /// On a worker thread, so start-up need not wait for the sound server or the driver's
    /// search for cards (a failed search alone takes over 100 ms). The first update() after it
    /// finishes takes the device up (or logs why there is none); until then playback runs as
    /// with the null output. SDL's video must be initialised before (the worker initialises
    /// SDL's audio while the main thread goes on using SDL).
    InBackground,
};

class AudioSystem {
  public:
    /// Opens the requested output. A Device request with no usable device writes one
    /// Log::warning line and runs with the null output instead. The mixer starts with groups
    /// "Master", "Music" and "SFX" (both under "Master") and snapshots "Normal" (Master 1) and
    /// "Mute" (Master 0).
    explicit AudioSystem(AudioOutputKind requested = AudioOutputKind::Null,
                         DeviceOpen open = DeviceOpen::Now);
    /// Closes the device; sources still alive are detached and go silent.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The output actually in use (Null while a background open is still under way).
    AudioOutputKind output() const;
    /// The output asked for at construction.
    AudioOutputKind requestedOutput() const;
    /// A background open has not been taken up by update() yet.
    bool deviceOpening() const;
    /// The device's sample rate, or 0 with the null output.
    int deviceSampleRate() const;

    AudioMixer& mixer();
    const AudioMixer& mixer() const;

    /// Once a frame: advances every playing source and the mixer's transition by `dt` seconds
    /// (the frame's game delta), then publishes what to mix to the device. Takes up a device
    /// opened in the background once it is ready.
    void update(double dt);

    /// Live sources registered with this system.
    std::size_t sourceCount() const;
    std::size_t playingCount() const;
    /// Stops every source.
    void stopAll();
    /// While suspended (the app in the background) nothing advances and the output is silent;
    /// every source keeps its place and plays on from it when resumed.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    /// Mixes what is playing now into `stereo` (interleaved L/R floats) at `sampleRate`, the way
    /// the device would, with cursors of its own: for offline capture and tests.
    void renderMix(std::span<float> stereo, int sampleRate);

  private:
    friend class AudioSource;
    void registerSource(AudioSource* source);
    void unregisterSource(AudioSource* source);
    /// Called by a source whose playback changed outside update (play, stop, seek, clip).
    void sourceChanged();
    void publish();
    void adoptOpenedDevice();
    std::uint64_t nextVoiceId() { return ++lastVoiceId_; }

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t lastVoiceId_ = 0;
    bool suspended_ = false;
};

}  // namespace engine
