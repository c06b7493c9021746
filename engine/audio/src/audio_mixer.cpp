/*
 * Keeps a tree of volume groups rooted at "Master" and glides their volumes towards snapshots. A
 * parent must exist before its child is added, so the tree has no cycles and effectiveVolume() can
 * simply multiply its way up. transitionTo() notes a start and a target for the groups a snapshot
 * names, and update(dt) moves them until the time is up.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::invalid_argument noGroup(std::string_view name) {
    return std::invalid_argument("audio mixer: no group \"" + std::string(name) + "\"");
}

}  // namespace

AudioMixer::AudioMixer() {
    // The root is the one group with an empty parent, which is what ends the walk in
    // effectiveVolume().
    groups_.emplace("Master", Group{});
}

void AudioMixer::addGroup(std::string name, std::string_view parent, float volume) {
    if (groups_.contains(name)) {
        throw std::invalid_argument("audio mixer: group \"" + name + "\" already exists");
    }
    if (!hasGroup(parent)) {
        throw std::invalid_argument("audio mixer: group \"" + name + "\" has unknown parent \"" +
                                    std::string(parent) + "\"");
    }
    groups_.emplace(std::move(name), Group{std::string(parent), clamp01(volume)});
}

bool AudioMixer::hasGroup(std::string_view name) const {
    return groups_.find(name) != groups_.end();
}

const AudioMixer::Group& AudioMixer::group(std::string_view name) const {
    auto it = groups_.find(name);
    if (it == groups_.end()) throw noGroup(name);
    return it->second;
}

AudioMixer::Group& AudioMixer::group(std::string_view name) {
    auto it = groups_.find(name);
    if (it == groups_.end()) throw noGroup(name);
    return it->second;
}

float AudioMixer::groupVolume(std::string_view name) const {
    return group(name).volume;
}

void AudioMixer::setGroupVolume(std::string_view name, float volume) {
    group(name).volume = clamp01(volume);
    // Without this, a transition still running would overwrite the new volume at the next update;
    // the other groups go on gliding.
    std::erase_if(transition_, [&](const Move& m) { return m.group == name; });
}

float AudioMixer::effectiveVolume(std::string_view name) const {
    // A group at 0.5 under "Master" at 0.8 gives 0.4.
    float v = 1.0f;
    // Parents are fixed when a group is added, so the chain always ends at "Master".
    for (const Group* g = &group(name);; g = &group(g->parent)) {
        v *= g->volume;
        if (g->parent.empty()) break;
    }
    return v;
}

// Unknown groups are refused before anything is stored. A snapshot with a name already in use
// replaces the old one.
void AudioMixer::addSnapshot(AudioSnapshot snapshot) {
    for (const auto& [name, volume] : snapshot.volumes) {
        if (!hasGroup(name)) {
            throw std::invalid_argument("audio snapshot \"" + snapshot.name + "\": no group \"" +
                                        name + "\"");
        }
    }
    std::string key = snapshot.name;
    snapshots_[key] = std::move(snapshot);
}

std::optional<AudioSnapshot> AudioMixer::findSnapshot(std::string_view name) const {
    auto it = snapshots_.find(name);
    if (it == snapshots_.end()) return std::nullopt;
    return it->second;
}

bool AudioMixer::transitionTo(std::string_view snapshotName, float seconds) {
    auto it = snapshots_.find(snapshotName);
    if (it == snapshots_.end()) {
        Log::warning("audio mixer: no snapshot \"" + std::string(snapshotName) + "\"");
        return false;
    }
    transitionTo(it->second, seconds);
    return true;
}

void AudioMixer::transitionTo(const AudioSnapshot& snapshot, float seconds) {
    // Replaces any transition under way. Groups the new snapshot does not name stay at the volume
    // they had reached, and the others start from their present volume, so nothing jumps.
    transition_.clear();
    current_ = snapshot.name;
    for (const auto& [name, volume] : snapshot.volumes) {
        auto it = groups_.find(name);
        if (it == groups_.end()) {
            Log::warning("audio snapshot \"" + snapshot.name + "\": no group \"" + name + "\"");
            continue;
        }
        transition_.push_back(Move{name, it->second.volume, clamp01(volume)});
    }
    transitionElapsed_ = 0;
    transitionLength_ = seconds > 0 ? seconds : 0;
    // Makes a transition of zero or negative length take effect at once, since 0 >= 0 counts as
    // done; a longer one stays at its start.
    update(0);
}

void AudioMixer::update(double dt) {
    if (transition_.empty()) return;
    transitionElapsed_ += dt;
    bool done = transitionElapsed_ >= transitionLength_;
    // Testing `done` first avoids dividing by a zero length and lands exactly on the target. Going
    // from 1 to 0 over 2 seconds, 0.5 seconds in gives f = 0.25 and a volume of 0.75.
    double f = done ? 1.0 : transitionElapsed_ / transitionLength_;
    for (const Move& m : transition_) {
        groups_.find(m.group)->second.volume =
            static_cast<float>(m.from + (static_cast<double>(m.to) - m.from) * f);
    }
    if (done) transition_.clear();
}

}  // namespace engine
