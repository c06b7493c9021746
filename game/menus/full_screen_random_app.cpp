/*
 * Draws one record from the list at scene start, keeps a copy in myApp and fills the description
 * and icon from it. openStore later uses that copy, so the page opened matches the app shown.
 */
#include "game/menus/full_screen_random_app.h"

#include "engine/core/engine.h"
#include "game/audio/audio_manager.h"
#include "game/menus/item_template.h"
#include "game/menus/store_page.h"

namespace game {

void FullScreenRandomApp::start() {
    MyAppsScrollView* list = scrollView.get();
    if (!list || list->models.empty()) {
        gameObject().setActive(false);
        return;
    }
    // The empty list has already returned, so the range holds at least one index. The upper bound
    // must be exclusive: three records allow 0 to 2.
    int i = engine().random().range(0, static_cast<int>(list->models.size()));
    myApp = list->models[static_cast<std::size_t>(i)];
    if (engine::LocalizedTextBinding* text = txtDescription.get()) text->setKey(myApp.description);
    if (engine::VectorImage* image = img.get()) showIcon(image->gameObject(), myApp.icon);
}

void FullScreenRandomApp::openStore() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClick();
    openStorePage(engine(), myApp.packageName);
}

}  // namespace game
