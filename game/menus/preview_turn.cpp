/*
 * Turns the named model by the sideways part of each drag event.
 */
#include "game/menus/preview_turn.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

void PreviewTurn::onDrag(const engine::PointerEventData& e) {
    if (e.delta.x == 0) return;
    engine::GameObject* model = engine().find(modelName);
    if (!model) return;
    engine::Transform& t = model->transform();
    // Multiplying from the left keeps the axis the world's, whatever the current rotation; 10
    // pixels at 0.5 give 5 degrees.
    t.setRotation(engine::Quat::angleAxis(e.delta.x * degreesPerPixel, {0, -1, 0}) * t.rotation());
}

}  // namespace game
