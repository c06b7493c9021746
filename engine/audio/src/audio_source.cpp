/*
 * Tracks one source's playback as a position in seconds of its clip. Calls from outside, such as
 * play, stop and seek, report through changed(), while advance(dt) moves the position and loops or
 * ends the clip without reporting. Each start or seek takes a new voice id, which tells
 * streamWindow() that its old window is stale.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "voice_mixer.h"

namespace engine {
namespace {

// Playback ends when the elapsed time is within this of the clip's length, so that fixed
// frames that add up to the length (in floating point) end the clip on that frame.
constexpr double kEndTolerance = 1e-6;

}  // namespace

AudioSource* AudioSourceHandle::operator->() const {
    AudioSource* s = get();
    if (!s) throw std::runtime_error("audio source handle: the source is destroyed or unset");
    return s;
}

AudioSource::AudioSource(AudioSystem& system) : system_(&system) {
    system.registerSource(this);
}

AudioSource::~AudioSource() {
    if (system_) system_->unregisterSource(this);
}

void AudioSource::setClip(AudioClip clip) {
    // Setting the same clip again leaves playback running; a different one stops it.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    if (playing_) {
        playing_ = false;
        position_ = 0;
        changed();
    }
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.05f, 8.0f);
}

bool AudioSource::setGroup(std::string_view group) {
    if (!system_ || !system_->mixer().hasGroup(group)) {
        Log::warning("audio source: no mixer group \"" + std::string(group) + "\"; keeping \"" +
                     group_ + "\"");
        return false;
    }
    group_ = group;
    return true;
}

void AudioSource::play() {
    if (clip_.empty()) return;
    playing_ = true;
    position_ = 0;
    newVoice();
    changed();
}

void AudioSource::stop() {
    bool was = playing_;
    playing_ = false;
    position_ = 0;
    if (was) changed();
}

void AudioSource::setTime(float seconds) {
    position_ = std::clamp(static_cast<double>(seconds), 0.0, clip_.lengthSeconds());
    if (playing_) {
        newVoice();
        changed();
    }
}

void AudioSource::advance(double dt) {
    if (!playing_) return;
    double length = clip_.lengthSeconds();
    // The position is in clip time, so at pitch 2 half a second of `dt` covers one second.
    position_ += dt * pitch_;
    if (position_ + kEndTolerance < length) return;
    if (loop_ && length > 0) {
        // Keeps the overshoot so loops stay in time: 2.5 in a 2-second clip becomes 0.5. A
        // remainder within the tolerance of the end counts as the start.
        position_ = std::fmod(position_, length);
        if (length - position_ <= kEndTolerance) position_ = 0;
    } else {
        playing_ = false;
        position_ = 0;
    }
}

void AudioSource::newVoice() {
    voiceId_ = system_ ? system_->nextVoiceId() : voiceId_ + 1;
}

std::shared_ptr<StreamWindow> AudioSource::streamWindow(double startFrame) {
    if (!stream_ || streamVoice_ != voiceId_) {
        // The clip must have at least one frame, or this subtraction wraps. A seek to the very end
        // is held to the last frame.
        const std::size_t last = clip_.frameCount() - 1;
        stream_ = std::make_shared<StreamWindow>(
            clip_, std::min(static_cast<std::size_t>(std::max(0.0, startFrame)), last));
        streamVoice_ = voiceId_;
    }
    return stream_;
}

void AudioSource::changed() {
    if (system_) system_->sourceChanged();
}

}  // namespace engine
