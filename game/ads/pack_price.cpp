/*
 * Puts a store price on a text label, as a grouped number inside the current language's wording.
 * setPrice stores the amount and redraws at once; the language listener added in awake redraws
 * later from the same stored amount, until onDestroy removes it.
 */
#include "game/ads/pack_price.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/text_target.h"
#include "engine/i18n/localization.h"
#include "engine/i18n/localized_text.h"

namespace game {

std::string PackPrice::grouped(std::int64_t amount) {
    std::string digits = std::to_string(amount < 0 ? -amount : amount);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 12500 that is
        // at i = 2, with three left, giving "12,500".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return amount < 0 ? "-" + out : out;
}

void PackPrice::awake() {
    if (auto* l = engine::Localization::find(engine())) {
        engine::Ref<PackPrice> self(this);
        listener_ = l->onLanguageChanged([self](const engine::Language&) {
            if (PackPrice* p = self.get()) p->refresh();
        });
    }
}

void PackPrice::onDestroy() {
    if (auto* l = engine::Localization::find(engine()); l && listener_)
        l->removeListener(listener_);
    listener_ = 0;
}

void PackPrice::setPrice(std::int64_t tomans) {
    tomans_ = tomans;
    // The price replaces the line's "Buy" text for good.
    if (auto* b = gameObject().getComponent<engine::LocalizedTextBinding>()) b->setKey("");
    refresh();
}

void PackPrice::refresh() {
    if (tomans_ < 0) return;
    auto* target = gameObject().getComponent<engine::TextTarget>();
    if (!target) return;
    auto* l = engine::Localization::find(engine());
    std::string text = l ? l->text("shop_price") : std::string("{price}");
    const std::string amount = grouped(tomans_);
    std::size_t at = text.find("{price}");
    // A wording without the placeholder still shows the price, put in front of it.
    if (at == std::string::npos) {
        text = amount + " " + text;
    } else {
        text.replace(at, 7, amount);
    }
    target->setText(text);
}

}  // namespace game
