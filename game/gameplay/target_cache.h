#pragma once
// The object tagged "Player", looked up once per frame for every enemy that chases it: a wave of
// thousands of enemies would otherwise search the tag index thousands of times a frame.

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game::detail {

class PlayerTargetCache : public engine::EngineSystem {
  public:
    explicit PlayerTargetCache(engine::Engine& engine) : engine_(engine) {}

    /// The first active object tagged "Player" as of this frame, or null.
    engine::GameObject* get() {
        std::int64_t frame = engine_.clock().frameCount();
        if (frame != frame_ || !engine_.inFrame()) {
            target_ = engine_.findWithTag("Player");
            frame_ = engine_.inFrame() ? frame : -1;
        }
        engine::GameObject* o = target_.get();
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    /// Forgets the lookup (a tag or activity changed during the frame).
    void invalidate() { frame_ = -1; }

  private:
    engine::Engine& engine_;
    engine::Ref<engine::GameObject> target_;
    std::int64_t frame_ = -1;
};

/// The engine's cache, added on first use.
inline PlayerTargetCache& playerTargetCache(engine::Engine& engine) {
    if (auto* c = engine.system<PlayerTargetCache>()) return *c;
    return engine.addSystem<PlayerTargetCache>(engine);
}

}  // namespace game::detail
