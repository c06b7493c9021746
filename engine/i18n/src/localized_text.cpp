/*
 * Keeps the text label on a component's object showing the string for a key in the current
 * language. The binding registers with the Localization service through attach, and show looks the
 * key up and writes it to the label. Without a service the key itself is shown. Registration ends
 * in onDestroy or, failing that, in the destructor.
 */
#include "engine/i18n/localized_text.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/text_target.h"
#include "engine/i18n/localization.h"
#include "line_reader.h"

namespace engine {

LocalizedTextBinding::~LocalizedTextBinding() {
    if (service_) service_->untrack(*this);
}

void LocalizedTextBinding::setKey(std::string key) {
    key_ = std::move(key);
    attach();
    refresh();
}

void LocalizedTextBinding::awake() {
    // Done here as well as in show, because show returns before attaching while the key is empty.
    attach();
    show(false);
}

void LocalizedTextBinding::onEnable() {
    show(false);
}

void LocalizedTextBinding::start() {
    // The first of these calls that warns about a missing label, which leaves time after awake for
    // one to be added.
    show(true);
}

void LocalizedTextBinding::onDestroy() {
    if (service_) service_->untrack(*this);
}

void LocalizedTextBinding::attach() {
    // Cheap to repeat, so show retries it each time and picks up a service installed after awake.
    if (service_) return;
    if (Localization* found = Localization::find(engine())) found->track(*this);
}

TextTarget* LocalizedTextBinding::target() const {
    return gameObject().getComponent<TextTarget>();
}

void LocalizedTextBinding::show(bool warn) {
    if (key_.empty()) return;
    TextTarget* label = target();
    if (!label) {
        if (warn && !warnedNoTarget_) {
            warnedNoTarget_ = true;
            Log::warning(i18n_detail::cat({"LocalizedTextBinding on '", gameObject().path(),
                                           "': no text label on its object"}));
        }
        return;
    }
    attach();
    std::string text;
    if (service_) {
        text = service_->text(key_);
    } else {
        if (!warnedNoService_) {
            warnedNoService_ = true;
            Log::warning(
                i18n_detail::cat({"LocalizedTextBinding on '", gameObject().path(),
                                  "': no Localization service; showing the key '", key_, "'"}));
        }
        text = key_;
    }
    // Compared first so that an unchanged text does not make the label do its update work again.
    if (label->text() != text) label->setText(std::move(text));
}

}  // namespace engine
