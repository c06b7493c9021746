/*
 * Rebuilds the whole option list from the keys at start and again on each language change, through
 * a listener held until the behaviour is destroyed.
 */
#include "game/menus/localized_dropdown_options.h"

#include "engine/core/engine.h"
#include "engine/i18n/localization.h"
#include "engine/ui/dropdown.h"

namespace game {

void LocalizedDropdownOptions::start() {
    refresh();
    if (auto* languages = engine::Localization::find(engine())) {
        // The callback holds a Ref and tests it, so a call that outlives this behaviour does
        // nothing.
        listener_ = languages->onLanguageChanged(
            [self = engine::Ref<LocalizedDropdownOptions>(this)](const engine::Language&) {
                if (LocalizedDropdownOptions* options = self.get()) options->refresh();
            });
    }
}

void LocalizedDropdownOptions::onDestroy() {
    if (auto* languages = engine::Localization::find(engine()); languages && listener_)
        languages->removeListener(listener_);
}

void LocalizedDropdownOptions::refresh() {
    auto* dropdown = gameObject().getComponent<engine::Dropdown>();
    if (!dropdown) return;
    auto* languages = engine::Localization::find(engine());
    std::vector<std::string> texts;
    // Without a localization system the raw key stands in for its text.
    for (const std::string& key : keys) texts.push_back(languages ? languages->text(key) : key);
    // Read before the options are cleared and put back without notifying, so a language change
    // does not pass for a choice by the player.
    int value = dropdown->value();
    dropdown->clearOptions();
    dropdown->addOptions(texts);
    dropdown->setValueWithoutNotify(value);
    dropdown->setRightToLeft(languages && languages->currentLanguage().rightToLeft);
    dropdown->refreshShownValue();
}

}  // namespace game
