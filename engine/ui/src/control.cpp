/*
 * Turns a control's interactable and pressed flags into a tint on its graphic. A method that
 * changes a flag ends by refreshing the tint, which asks the canvas groups again unless the caller
 * passes their answer.
 */
#include "engine/ui/control.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

void UiControl::setInteractable(bool v) {
    interactable_ = v;
    if (!v) pressed_ = false;
    refreshLook();
}

bool UiControl::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && groupsAllowInteraction(gameObject());
}

Graphic* UiControl::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return gameObject().getComponent<Graphic>();
}

void UiControl::onDisable() {
    pressed_ = false;
    refreshLook();
}

void UiControl::setPressed(bool p) {
    pressed_ = p;
    refreshLook();
}

void UiControl::refreshLook() {
    refreshLook(groupsAllowInteraction(gameObject()));
}

void UiControl::refreshLook(bool groupsAllow) {
    Graphic* g = targetGraphic();
    if (!g) return;
    bool usable = interactable_ && groupsAllow;
    // The disabled colour wins over the pressed one, so a refresh while a group forbids
    // interaction hides a press still held.
    g->setStateTint(!usable ? colors_.disabled : pressed_ ? colors_.pressed : colors_.normal);
}

}  // namespace engine
