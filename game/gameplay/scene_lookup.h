#pragma once
// Lookups of the play scene's well-known objects, done once per frame and shared: every enemy
// chases the object tagged "Player" each frame and finds "GameController" when it starts, and
// every shot refreshes "BulletText"; with thousands of enemies a fresh search of the scene for
// each would cost more than the rest of the frame. Outside a frame every lookup is fresh.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::detail {

class SceneLookup : public engine::EngineSystem {
  public:
    explicit SceneLookup(engine::Engine& engine) : engine_(engine) {}

    /// The first active object tagged "Player" as of this frame, or null.
    engine::GameObject* taggedPlayer() {
        if (!fresh(playerFrame_)) {
            player_ = engine_.findWithTag("Player");
            playerFrame_ = stamp();
        }
        engine::GameObject* o = player_.get();
        return o && o->activeInHierarchy() ? o : nullptr;
    }

    /// The first active object with this name, as Engine::find; looked up again when the one
    /// found earlier this frame was renamed, deactivated or destroyed.
    engine::GameObject* named(std::string_view name) {
        for (Entry& e : named_) {
            if (e.name != name) continue;
            engine::GameObject* o = e.object.get();
            if (!fresh(e.frame) || !o || !o->activeInHierarchy() || o->isDestroyed() ||
                o->name() != name) {
                o = engine_.find(name);
                e.object = o;
                e.frame = stamp();
            }
            return o;
        }
        engine::GameObject* o = engine_.find(name);
        named_.push_back({std::string(name), engine::Ref<engine::GameObject>(o), stamp()});
        return o;
    }

  private:
    struct Entry {
        std::string name;
        engine::Ref<engine::GameObject> object;
        std::int64_t frame;
    };
    bool fresh(std::int64_t frame) const {
        return engine_.inFrame() && frame == engine_.clock().frameCount();
    }
    std::int64_t stamp() const { return engine_.inFrame() ? engine_.clock().frameCount() : -1; }

    engine::Engine& engine_;
    engine::Ref<engine::GameObject> player_;
    std::int64_t playerFrame_ = -1;
    std::vector<Entry> named_;
};

/// The engine's lookups, added on first use.
inline SceneLookup& sceneLookup(engine::Engine& engine) {
    if (auto* c = engine.system<SceneLookup>()) return *c;
    return engine.addSystem<SceneLookup>(engine);
}

}  // namespace game::detail
