/*
 * Labels a flag button with its language's name and, on a click, stores and loads that language.
 * The click then visits the buttons under the same parent, itself included, so that their marks
 * agree without a shared record of the choice.
 */
#include "game/menus/language_just_flag_listener.h"

#include "engine/core/engine.h"
#include "engine/i18n/localization.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"
#include "game/state/constant.h"

namespace game {

void loadLanguageAt(engine::Component& from, int position) {
    if (engine::Localization* languages = engine::Localization::find(from.engine()))
        languages->loadLanguage(position);
}

void LanguageJustFlagListener::start() {
    auto* languages = engine::Localization::find(engine());
    int arg = languageJustFlagModel.arg;
    // An arg outside the language list leaves the label as the scene made it.
    if (!languages || arg < 0 || arg >= static_cast<int>(languages->languages().size())) return;
    if (transform().childCount() < 1) return;
    if (auto* name = transform().child(0).gameObject().getComponent<engine::TextLabel>())
        name->setText(languages->languages()[static_cast<std::size_t>(arg)].name);
}

void LanguageJustFlagListener::LanguageListClickListener() {
    engine::PlayerPrefs::setInt(Constant::DefualtLanguage, languageJustFlagModel.arg);
    loadLanguageAt(*this, languageJustFlagModel.arg);
    // Every flag of the row shows whether it is now the chosen one.
    engine::Transform* row = transform().parent();
    if (!row) return;
    for (int i = 0; i < row->childCount(); ++i) {
        // Children without this component are passed over. If the flag with arg 2 is clicked, each
        // flag compares its own arg with 2, which turns the old mark off and the new one on.
        if (auto* flag = row->child(i).gameObject().getComponent<LanguageJustFlagListener>())
            flag->showChosen(languageJustFlagModel.arg);
    }
}

void LanguageJustFlagListener::showChosen(int position) {
    if (transform().childCount() < 2) return;
    if (auto* mark = transform().child(1).gameObject().getComponent<engine::Image>())
        mark->setEnabled(languageJustFlagModel.arg == position);
}

}  // namespace game
