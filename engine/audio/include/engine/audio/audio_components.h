#pragma once
/// The audio engine in the frame loop: a system that advances playback each frame on the game
/// clock, and the component that gives a scene object its own audio source.

#include <memory>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"

namespace engine {

/// Owns the AudioSystem and updates it in the Render phase with the frame's game delta.
class AudioEngineSystem : public EngineSystem {
  public:
    explicit AudioEngineSystem(AudioOutputKind output = AudioOutputKind::Null,
                               DeviceOpen open = DeviceOpen::Now)
        : audio_(std::make_unique<AudioSystem>(output, open)) {}
    static constexpr SystemSchedule kSchedule = schedules::kAudio;

    AudioSystem& audio() { return *audio_; }
    void onPhase(FramePhase phase) override;

  private:
    std::unique_ptr<AudioSystem> audio_;
};

/// A scene object's audio source (clip, volume, loop, play, stop). It stops when disabled,
/// like a phone's audio source component.
class AudioSourceComponent : public Component {
  public:
    AudioSourceComponent() = default;
    explicit AudioSourceComponent(AudioClip clip) : pendingClip_(std::move(clip)) {}

    /// The underlying source, made on first use in the engine's audio system. It lives inside
    /// the component, so a component rebuilt in its own storage (a pooled object's next life)
    /// makes its source without allocating.
    AudioSource& source();
    const AudioClip& clip() { return source().clip(); }
    void setClip(AudioClip clip) { source().setClip(std::move(clip)); }
    float volume() { return source().volume(); }
    void setVolume(float v) { source().setVolume(v); }
    void setLoop(bool loop) { source().setLoop(loop); }
    void play() { source().play(); }
    void stop() { source().stop(); }
    bool isPlaying() { return source_ && source_->isPlaying(); }

    void onDisable() override;
    void onDestroy() override;

  private:
    std::optional<AudioSource> source_;
    std::optional<AudioClip> pendingClip_;
};

}  // namespace engine
