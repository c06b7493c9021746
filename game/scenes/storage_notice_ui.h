#pragma once
/// The notice about the saved game ("StorageNotice"), hidden until the store has something to
/// tell the player; made last on a scene's canvas so that it shows over every other panel.

#include "engine/core/engine.h"

namespace game {

/// Where a screen shows it: in a free band of its own, so it hides none of the controls.
struct StorageNoticePlace {
    engine::Vec2 anchor{0.5f, 1};
    engine::Vec2 position{0, -168};  ///< Home: under the balances and the shop button
    float width = 760;
};

void addStorageNotice(engine::Engine& e, engine::Transform& root,
                      const StorageNoticePlace& at = {});

}  // namespace game
