/*
 * Slides a message panel in and out by tweening its local Y, while the backdrop switches at once
 * instead of waiting for the slide; an unset text or backdrop is skipped.
 */
#include "game/ads/result_dialog_panel.h"

#include "engine/core/engine.h"
#include "engine/tween/tween_system.h"

namespace game {

void ResultDialogPanel::showPanel(const engine::LocalizedTextKey& message) {
    if (engine::LocalizedTextBinding* t = txtResult.get()) t->setKey(message);
    if (engine::GameObject* b = backdrop.get()) b->setActive(true);
    engine().system<engine::TweenSystem>().moveLocalY(gameObject(), kShownY, kSlideSeconds);
}

void ResultDialogPanel::hidePanel() {
    if (engine::GameObject* b = backdrop.get()) b->setActive(false);
    engine().system<engine::TweenSystem>().moveLocalY(gameObject(), kHiddenY, kSlideSeconds);
}

}  // namespace game
