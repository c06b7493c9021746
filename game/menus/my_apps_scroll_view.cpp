/*
 * Numbers the records and makes one item for each, handing every record to the copy by way of the
 * template's action.
 */
#include "game/menus/my_apps_scroll_view.h"

#include <string>

#include "engine/core/engine.h"
#include "game/menus/my_apps_action.h"

namespace game {

void MyAppsScrollView::initList() {
    engine::GameObject* content = _Content.get();
    engine::GameObject* temp = _prefabsTemp.get();
    if (!content || !temp || !makeItem) return;
    auto* templateAction = temp->getComponent<MyAppsAction>();
    for (std::size_t i = 0; i < models.size(); ++i) {
        models[i].index = static_cast<int>(i);
        if (templateAction) templateAction->model = models[i];
        // MyAppsAction reads its model in start(), so the model is assigned before the batch that
        // creates the copy ends.
        engine().beginBatch();
        engine::GameObject& copy = makeItem(content->transform(), temp->name() + std::to_string(i));
        if (auto* action = copy.getComponent<MyAppsAction>(); action && templateAction)
            action->model = templateAction->model;
        engine().endBatch();
    }
}

}  // namespace game
