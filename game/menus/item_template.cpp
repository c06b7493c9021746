#include "game/menus/item_template.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/ui/vector_image.h"

namespace game {

void showIcon(engine::GameObject& object, const std::string& icon) {
    auto* image = object.getComponent<engine::VectorImage>();
    if (!image || icon.empty()) return;
    try {
        image->loadFile((engine::assetsDirectory() / icon).string());
    } catch (const std::exception& e) {
        engine::Log::warning("icon of '" + object.name() + "': " + e.what());
    }
}

void copyIcon(const engine::GameObject& from, engine::GameObject& to) {
    auto* source = from.getComponent<engine::VectorImage>();
    auto* target = to.getComponent<engine::VectorImage>();
    if (source && target && !source->svg().empty()) target->setSvg(source->svg(), to.name());
}

engine::GameObject* childAt(const engine::GameObject& object, int position) {
    const engine::Transform& t = object.transform();
    if (position < 0 || position >= t.childCount()) return nullptr;
    return &t.child(position).gameObject();
}

}  // namespace game
