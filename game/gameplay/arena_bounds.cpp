/*
 * Clamps X and Z separately and leaves the height alone.
 */
#include "game/gameplay/arena_bounds.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace game {

void ArenaBounds::lateUpdate() {
    engine::Vec3 p = transform().position();
    engine::Vec3 held{std::clamp(p.x, -halfExtent_, halfExtent_), p.y,
                      std::clamp(p.z, -halfExtent_, halfExtent_)};
    // With a half extent of 10, x = 10.4 is written back as 10; a position already inside is not
    // written.
    if (!(held == p)) transform().setPosition(held);
}

}  // namespace game
