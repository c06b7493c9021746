#pragma once
/// Fills a content object with one button per other app when its scene starts, four to a
/// row, and grows the content by one row of `itemSize` per four buttons begun, plus 50.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/menus/item_template.h"
#include "game/menus/other_apps_model.h"

namespace game {

class OtherAppsPanel : public engine::Behaviour {
  public:
    std::vector<OtherAppsModel> appsModels;
    engine::Ref<engine::GameObject> otherAppsContent;
    /// The button template (hidden); `makeItem` makes one of its shape.
    engine::Ref<engine::GameObject> tempButton;
    ItemFactory makeItem;
    /// Height of one row of buttons, UI units.
    int itemSize = 150;

    void start() override;
};

}  // namespace game
