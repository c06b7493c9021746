/*
 * Builds the row of flag buttons from the configured models and then enlarges the content to fit.
 * Each model is first put on the template, and its icon and data are carried from there to a new
 * item made by makeItem.
 */
#include "game/menus/language_just_flag_panel.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/game_config.h"
#include "game/menus/language_just_flag_listener.h"

namespace game {

void LanguageJustFlagPanel::start() {
    engine::GameObject* temp = tempButton.get();
    engine::GameObject* content = languageJustFlagContent.get();
    if (!temp || !content || !makeItem) return;
    auto* templateListener = temp->getComponent<LanguageJustFlagListener>();
    int chosen = storedLanguagePosition(engine());
    int position = 0;
    for (const LanguageJustFlagModel& model : languageJustFlagModels) {
        showIcon(*temp, model.icon);
        if (templateListener) templateListener->languageJustFlagModel = model;
        engine().beginBatch();
        engine::GameObject& copy =
            makeItem(content->transform(), tempButton->name() + std::to_string(position++));
        copyIcon(*temp, copy);
        // The model has to be set before the item's own start reads arg to choose its label, and
        // before showChosen compares it.
        if (auto* listener = copy.getComponent<LanguageJustFlagListener>()) {
            if (templateListener)
                listener->languageJustFlagModel = templateListener->languageJustFlagModel;
            listener->showChosen(chosen);
        }
        copy.setActive(true);
        engine().endBatch();
    }
    engine::RectTransform& rect = engine::rectTransformOf(*content);
    // A begun row counts as full: nine flags give 2.25, rounded up to 3 rows, so an itemSize of
    // 100 adds 350.
    float rows = std::ceil(static_cast<float>(languageJustFlagModels.size()) * 0.25f);
    engine::Vec2 size = rect.sizeDelta();
    rect.setSizeDelta({size.x, size.y + 50.0f + rows * static_cast<float>(itemSize)});
}

}  // namespace game
