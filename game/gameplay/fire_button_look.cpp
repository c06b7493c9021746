/*
 * Recolours the fire button only when the player's gun turns empty or loaded, not every frame.
 */
#include "game/gameplay/fire_button_look.h"

#include "game/gameplay/player.h"

namespace game {

void FireButtonLook::update() {
    Player* p = player.get();
    if (!p) return;
    const bool empty = p->bulletAmmont <= 0;
    // drawn_ forces the first colouring, since empty_ already starts as false.
    if (drawn_ && empty == empty_) return;
    empty_ = empty;
    drawn_ = true;
    if (engine::Graphic* f = face.get()) f->setColor(empty ? emptyColor : loadedColor);
    if (engine::Graphic* i = icon.get()) i->setColor({1, 1, 1, empty ? 0.35f : 0.95f});
}

}  // namespace game
