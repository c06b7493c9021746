#pragma once
/// Mixer groups and snapshots. Each group has a volume and a parent; what a source routed to a
/// group is heard at is its own volume times every volume up the chain to "Master". A snapshot
/// is a named set of group volumes; transitionTo moves the groups there linearly over time.
/// Main thread only; the audio system reads the effective volumes each frame.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct AudioSnapshot {
    std::string name;
    /// Group name and the volume (0..1) the snapshot gives it; unlisted groups keep theirs.
    std::vector<std::pair<std::string, float>> volumes;
};

class AudioMixer {
  public:
    /// A mixer with the one root group "Master" at volume 1.
    AudioMixer();

    /// Adds a group under `parent`. Throws std::invalid_argument naming the group when it
    /// already exists or the parent does not.
    void addGroup(std::string name, std::string_view parent = "Master", float volume = 1.0f);
    bool hasGroup(std::string_view name) const;

    /// The group's own volume. Throws std::invalid_argument for an unknown group.
    float groupVolume(std::string_view name) const;
    /// Sets the group's own volume (clamped to 0..1) and takes the group out of any running
    /// transition. Throws std::invalid_argument for an unknown group.
    void setGroupVolume(std::string_view name, float volume);
    /// The product of the volumes from this group up to "Master".
    float effectiveVolume(std::string_view name) const;

    /// Registers (or replaces) a snapshot under its name. Throws std::invalid_argument when it
    /// names a group that does not exist.
    void addSnapshot(AudioSnapshot snapshot);
    std::optional<AudioSnapshot> findSnapshot(std::string_view name) const;

    /// Starts moving the groups to the snapshot's volumes over `seconds` (0 or less: at once).
    /// An unknown name logs one warning and returns false, leaving the volumes as they are.
    bool transitionTo(std::string_view snapshotName, float seconds);
    void transitionTo(const AudioSnapshot& snapshot, float seconds);
    bool isTransitioning() const { return !transition_.empty(); }
    /// Name of the snapshot last transitioned to (empty before the first).
    const std::string& currentSnapshot() const { return current_; }

    /// Advances a running transition by `dt` seconds.
    void update(double dt);

  private:
    struct Group {
        std::string parent;
        float volume = 1.0f;
    };
    struct Move {
        std::string group;
        float from = 0, to = 0;
    };
    const Group& group(std::string_view name) const;
    Group& group(std::string_view name);

    std::map<std::string, Group, std::less<>> groups_;
    std::map<std::string, AudioSnapshot, std::less<>> snapshots_;
    std::vector<Move> transition_;
    double transitionElapsed_ = 0, transitionLength_ = 0;
    std::string current_;
};

}  // namespace engine
