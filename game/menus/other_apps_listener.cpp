/*
 * Hands the button's package name to the store page when clicked.
 */
#include "game/menus/other_apps_listener.h"

#include "game/menus/store_page.h"

namespace game {

void OtherAppsListener::OtherAppsClickListener() {
    openStorePage(engine(), packageName);
}

}  // namespace game
