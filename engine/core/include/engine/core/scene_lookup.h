#pragma once
/// Per-frame shared lookups of well-known objects by name or tag. Many behaviours look up the
/// same few objects every frame (the game controller, the bullet count's label, the feedback
/// object, each a contact or a shot at a time); within a frame an answer is reused, outside a
/// frame every lookup is fresh.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

class SceneLookup : public EngineSystem {
  public:
    /// A service: no frame work of its own.
    static constexpr SystemSchedule kSchedule{0, 0};

    explicit SceneLookup(Engine& engine) : engine_(engine) {}

    /// The first active object with this tag as of this frame, or null; null too once that one
    /// has been deactivated or destroyed within the frame.
    GameObject* tagged(std::string_view tag);
    /// The first active object with this name, as Engine::find; looked up again when the one
    /// found earlier this frame was renamed, deactivated or destroyed.
    GameObject* named(std::string_view name);

  private:
    struct Entry {
        std::string key;
        Ref<GameObject> object;
        std::int64_t frame;
    };
    bool fresh(std::int64_t frame) const;
    std::int64_t stamp() const;

    Engine& engine_;
    std::vector<Entry> tagged_;
    std::vector<Entry> named_;
};

}  // namespace engine
