/*
 * Small helpers for filling list items, which leave the target as it is when a component or icon
 * name is missing.
 */
#include "game/menus/item_template.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/ui/vector_image.h"

namespace game {

// An empty name keeps the picture already there instead of clearing it.
void showIcon(engine::GameObject& object, const std::string& icon) {
    auto* image = object.getComponent<engine::VectorImage>();
    if (image && !icon.empty()) image->setIcon(icon);  // a missing one is logged where drawn
}

void copyIcon(const engine::GameObject& from, engine::GameObject& to) {
    auto* source = from.getComponent<engine::VectorImage>();
    auto* target = to.getComponent<engine::VectorImage>();
    if (source && target && !source->icon().empty()) target->setIcon(source->icon());
}

// Negative positions give null as well; with two children, only 0 and 1 give an object.
engine::GameObject* childAt(const engine::GameObject& object, int position) {
    const engine::Transform& t = object.transform();
    if (position < 0 || position >= t.childCount()) return nullptr;
    return &t.child(position).gameObject();
}

}  // namespace game
