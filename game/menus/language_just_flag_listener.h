#pragma once
/// A flag button: stores its language and switches every localized text to it at once, then
/// moves the chosen-language mark (the image on the button's second child) to itself. Its
/// first child's label shows the language's own name.

#include "engine/core/component.h"
#include "game/menus/language_just_flag_model.h"

namespace game {

class LanguageJustFlagListener : public engine::Behaviour {
  public:
    LanguageJustFlagModel languageJustFlagModel;

    void start() override;
    /// Bound to the flag button. Plays no sound.
    void LanguageListClickListener();
    void setLanguageList(const LanguageJustFlagModel& model) { languageJustFlagModel = model; }
    /// Shows this flag's mark when its language is `position`.
    void showChosen(int position);
};

/// Loads the language at `position` when the engine has a localization service. Throws
/// engine::LocalizationError for a position outside the list.
void loadLanguageAt(engine::Component& from, int position);

}  // namespace game
