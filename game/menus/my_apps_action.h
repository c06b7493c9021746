#pragma once
/// An item of the other-apps scroll list: shows its app's description (child 0) and icon
/// (child 1) and opens the app's store page when clicked.

#include "engine/core/component.h"
#include "game/menus/my_apps_model.h"

namespace game {

class MyAppsAction : public engine::Behaviour {
  public:
    MyAppsModel model;

    void start() override { initView(); }
    /// Bound to the item's button: the click sound, then the store page.
    void ItemClickListener();

  private:
    void initView();
};

}  // namespace game
