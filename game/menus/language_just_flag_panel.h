#pragma once
/// Fills a content object with one flag button per language when its scene starts, and grows
/// the content by one row of `itemSize` per four flags begun, plus 50. The flag of the stored
/// language shows its mark.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/menus/item_template.h"
#include "game/menus/language_just_flag_model.h"

namespace game {

class LanguageJustFlagPanel : public engine::Behaviour {
  public:
    std::vector<LanguageJustFlagModel> languageJustFlagModels;
    engine::Ref<engine::GameObject> languageJustFlagContent;
    /// The flag-button template (hidden); `makeItem` makes one of its shape.
    engine::Ref<engine::GameObject> tempButton;
    ItemFactory makeItem;
    /// Height of one row of flags, UI units.
    int itemSize = 100;

    void start() override;
};

}  // namespace game
