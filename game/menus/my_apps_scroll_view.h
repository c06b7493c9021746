#pragma once
/// The scroll list of the maker's other apps: one item per record, made from the template
/// when the list is created; each item's index is its position.

#include <optional>
#include <vector>

#include "game/menus/item_template.h"
#include "game/menus/my_apps_model.h"
#include "game/menus/scroll_view_config.h"

namespace game {

class MyAppsScrollView : public ScrollViewConfig {
  public:
    std::vector<MyAppsModel> models;
    /// Makes one item of the template's shape.
    ItemFactory makeItem;

  protected:
    std::optional<EssentialDataForInitScrollView> getEssential() override {
        return EssentialDataForInitScrollView{static_cast<int>(models.size())};
    }
    void initList() override;
};

}  // namespace game
