/*
 * Fills the item's children from its model at start and opens the model's package on a click. The
 * model must be set before start runs, since the view is not refreshed later.
 */
#include "game/menus/my_apps_action.h"

#include "engine/core/engine.h"
#include "game/audio/audio_manager.h"
#include "game/menus/item_template.h"
#include "game/menus/store_page.h"

namespace game {

void MyAppsAction::initView() {
    // Children are found by position, so reordering them breaks the view.
    if (engine::GameObject* text = childAt(gameObject(), 0)) {
        if (auto* binding = text->getComponent<engine::LocalizedTextBinding>())
            binding->setKey(model.description);
    }
    if (engine::GameObject* icon = childAt(gameObject(), 1)) showIcon(*icon, model.icon);
}

void MyAppsAction::ItemClickListener() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClick();
    openStorePage(engine(), model.packageName);
}

}  // namespace game
