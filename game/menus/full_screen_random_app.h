#pragma once
/// A full-screen panel that shows one of the other apps, drawn at random among all the
/// list's records each time its scene starts, with a button to its store page. With no
/// records it hides itself.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/i18n/localized_text.h"
#include "engine/ui/vector_image.h"
#include "game/menus/my_apps_model.h"
#include "game/menus/my_apps_scroll_view.h"

namespace game {

class FullScreenRandomApp : public engine::Behaviour {
  public:
    engine::Ref<engine::LocalizedTextBinding> txtDescription;
    /// The list whose records it draws from.
    engine::Ref<MyAppsScrollView> scrollView;
    engine::Ref<engine::VectorImage> img;
    /// The app shown.
    MyAppsModel myApp;

    void start() override;
    /// Bound to the open button: the click sound, then the store page.
    void openStore();
};

}  // namespace game
