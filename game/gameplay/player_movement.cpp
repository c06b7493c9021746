/*
 * Rebuilds the position from the stored offset at each late update, so shake never accumulates.
 */
#include "game/gameplay/player_movement.h"

namespace game {

void PlayerMovement::start() {
    offset = transform().position() - player->transform().position();
}

void PlayerMovement::lateUpdate() {
    transform().setPosition(player->transform().position() + offset + shake);
}

}  // namespace game
