/*
 * Shows the press between pointer down and up, and runs the click listeners if the button is
 * interactable at click time.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::press() {
    if (!isInteractable()) return;
    onClick_.invoke();
}

void Button::onPointerDown(const PointerEventData& e) {
    (void)e;
    if (isInteractable()) setPressed(true);
}

void Button::onPointerUp(const PointerEventData& e) {
    (void)e;
    setPressed(false);
}

void Button::onPointerClick(const PointerEventData& e) {
    (void)e;
    press();
}

}  // namespace engine
