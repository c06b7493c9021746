#pragma once
/// A playing voice: a clip, a volume, looping, pitch and a mixer group. Made on an AudioSystem,
/// which advances its playback each frame. Owned by whoever made it (a component through
/// std::unique_ptr); the system keeps only a registration that the destructor removes. Other
/// code holds an AudioSourceHandle, which reads empty once the source is destroyed.
/// Not copyable or movable (the system knows it by address). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioSystem;
class AudioSource;
class StreamWindow;

/// Non-owning reference to an AudioSource; empty once the source is destroyed.
class AudioSourceHandle {
  public:
    AudioSourceHandle() = default;
    /// The source, or nullptr once it is destroyed (or if never set).
    AudioSource* get() const { return alive_.expired() ? nullptr : source_; }
    explicit operator bool() const { return get() != nullptr; }
    /// Reaches the source; throws std::runtime_error when it is gone.
    AudioSource* operator->() const;
    void reset() { *this = AudioSourceHandle(); }

  private:
    friend class AudioSource;
    AudioSourceHandle(AudioSource* source, std::weak_ptr<const void> alive)
        : source_(source), alive_(std::move(alive)) {}
    AudioSource* source_ = nullptr;
    std::weak_ptr<const void> alive_;
};

class AudioSource {
  public:
    /// Registers with `system`; routed to "Master" until setGroup says otherwise.
    explicit AudioSource(AudioSystem& system);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    /// A handle to this source. Its liveness token is made on the first call, so a source
    /// nothing holds a handle to costs no allocation for it.
    AudioSourceHandle handle() {
        if (!alive_) alive_ = std::make_shared<char>(0);
        return AudioSourceHandle(this, alive_);
    }

    /// Puts a clip on the source. A different clip stops a source that is playing (the next
    /// play starts the new clip from its beginning); the same clip changes nothing.
    void setClip(AudioClip clip);
    const AudioClip& clip() const { return clip_; }
    bool hasClip() const { return !clip_.empty(); }

    /// Volume 0..1 (clamped), applied on top of the mixer group's volume.
    void setVolume(float volume);
    float volume() const { return volume_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }
    /// Playback speed factor (clamped to 0.05..8); 2 plays an octave up in half the time.
    void setPitch(float pitch);
    float pitch() const { return pitch_; }

    /// Routes the source to a mixer group. An unknown group logs one warning and keeps the
    /// present routing; returns whether the routing changed to `group`.
    bool setGroup(std::string_view group);
    const std::string& group() const { return group_; }

    /// Starts the clip from its beginning (restarting it if playing). No clip: nothing happens.
    void play();
    /// Stops playback and rewinds to the start.
    void stop();
    /// True from play() until stop() or, without looping, until the clip's length has elapsed
    /// on the clock that drives AudioSystem::update (scaled by pitch).
    bool isPlaying() const { return playing_; }
    /// Playback position in seconds into the clip.
    float time() const { return static_cast<float>(position_); }
    /// Moves the playback position (clamped into the clip); keeps playing if it was.
    void setTime(float seconds);

    /// The system this source belongs to, or nullptr once the system has been destroyed.
    AudioSystem* system() const { return system_; }

  private:
    friend class AudioSystem;
    /// Advances playback by `dt` seconds of the game clock.
    void advance(double dt);
    void changed();
    void newVoice();
    /// The window the output plays a streamed clip's voice from, made when the voice is first
    /// published (at `startFrame`).
    std::shared_ptr<StreamWindow> streamWindow(double startFrame);

    AudioSystem* system_;
    std::shared_ptr<const void> alive_;  ///< made by the first handle()
    AudioClip clip_;
    std::string group_ = "Master";
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playing_ = false;
    double position_ = 0;
    /// Changes at every start or seek, so the output starts a fresh voice at position_.
    std::uint64_t voiceId_ = 0;
    /// A streamed clip's window for voice streamVoice_, else null.
    std::shared_ptr<StreamWindow> stream_;
    std::uint64_t streamVoice_ = 0;
};

}  // namespace engine
