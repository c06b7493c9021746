/*
 * Passes the panel's own enabling and disabling on to its backdrop, when one is set.
 */
#include "game/menus/panel_backdrop.h"

namespace game {

void PanelBackdrop::onEnable() {
    if (engine::GameObject* b = backdrop.get()) b->setActive(true);
}

void PanelBackdrop::onDisable() {
    if (engine::GameObject* b = backdrop.get()) b->setActive(false);
}

}  // namespace game
