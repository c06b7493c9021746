/*
 * Builds the buttons at start by writing each app into the template, then carrying the description
 * key, icon and package name over to a new copy. The content is enlarged once all the buttons
 * exist. This happens a single time, so appsModels must be filled before start.
 */
#include "game/menus/other_apps_panel.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/i18n/localized_text.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/other_apps_listener.h"

namespace game {

namespace {

// Null when the button has no first child or that child has no text binding; callers then skip the
// description.
engine::LocalizedTextBinding* descriptionOf(const engine::GameObject& button) {
    engine::GameObject* text = childAt(button, 0);
    return text ? text->getComponent<engine::LocalizedTextBinding>() : nullptr;
}

}  // namespace

void OtherAppsPanel::start() {
    engine::GameObject* temp = tempButton.get();
    engine::GameObject* content = otherAppsContent.get();
    if (!temp || !content || !makeItem) return;
    for (std::size_t i = 0; i < appsModels.size(); ++i) {
        const OtherAppsModel& app = appsModels[i];
        if (auto* text = descriptionOf(*temp)) text->setKey(app.description);
        if (engine::GameObject* icon = childAt(*temp, 1)) showIcon(*icon, app.icon);
        auto* templateListener = temp->getComponent<OtherAppsListener>();
        if (templateListener) templateListener->packageName = app.packageName;

        engine().beginBatch();
        engine::GameObject& copy = makeItem(content->transform(), temp->name() + std::to_string(i));
        // A value is carried over only when template and copy both have the part for it.
        if (auto* text = descriptionOf(copy); text && descriptionOf(*temp))
            text->setKey(descriptionOf(*temp)->key());
        if (engine::GameObject* from = childAt(*temp, 1), *to = childAt(copy, 1); from && to)
            copyIcon(*from, *to);
        if (auto* listener = copy.getComponent<OtherAppsListener>(); listener && templateListener)
            listener->packageName = templateListener->packageName;
        engine().endBatch();
    }
    engine::RectTransform& rect = engine::rectTransformOf(*content);
    // Multiplying by 0.25 divides by four buttons a row: 9 apps give ceil(2.25) = 3 rows, which at
    // an itemSize of 150 adds 50 + 450 = 500 to the height.
    float rows = std::ceil(static_cast<float>(appsModels.size()) * 0.25f);
    engine::Vec2 size = rect.sizeDelta();
    // Adds to the height already set rather than replacing it, so a second run would grow the
    // content again.
    rect.setSizeDelta({size.x, size.y + 50.0f + rows * static_cast<float>(itemSize)});
}

}  // namespace game
