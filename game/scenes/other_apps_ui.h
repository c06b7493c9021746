#pragma once
/// The other-apps panels as pieces any scene can put on its canvas (the home screen opens
/// them from its "OtherAppsButton"):
///
///   GameObject& full = addFullScreenRandomApp(engine, canvas.transform(), catalogue, false);
///   GameObject& apps = addOtherAppsPanel(engine, canvas.transform(), catalogue, &full);
///   otherAppsButton.onClick().addListener([ref = Ref<GameObject>(apps)] {
///       if (auto* p = ref.get()) p->setActive(true);
///   });
///
/// Both close with their own close buttons. The home scene puts them on its canvas this way.

#include "engine/core/engine.h"
#include "game/menus/other_apps_catalogue.h"

namespace game {

/// "OtherAppsPanel": a grid of one button per app ("OtherAppItem0", ...) that opens its store
/// page, with "OtherAppsCloseButton", and, given `moreApps`, "OtherAppsMoreButton" that shows
/// that panel in the grid's place. Starts hidden; it fills itself the first time it is shown.
engine::GameObject& addOtherAppsPanel(engine::Engine& engine, engine::Transform& canvas,
                                      const OtherAppsCatalogue& catalogue,
                                      engine::GameObject* moreApps = nullptr);
/// "FullScreenRandomApp": one app drawn at random, "FullScreenAppOpenButton" to its store page,
/// a scroll list of every app ("MyAppItem0", ...) and "FullScreenAppCloseButton". Shown when
/// `shown`; with no apps it hides itself.
engine::GameObject& addFullScreenRandomApp(engine::Engine& engine, engine::Transform& canvas,
                                           const OtherAppsCatalogue& catalogue, bool shown);

}  // namespace game
