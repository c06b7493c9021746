#pragma once
/// The behaviour on a coin-to-heart offer: converts the offer's price in coins into its hearts
/// and reports the outcome in the result panel. The check and both writes are one transaction;
/// an unreadable balance or a failed write changes nothing and reports it. The labels follow
/// the stored values.

#include "engine/core/component.h"
#include "engine/i18n/localized_text.h"
#include "game/ads/shop_models.h"

namespace game {

class ConvertCoinToExilirListener : public engine::Behaviour {
  public:
    ConvertCoinToExilirModel coinModel;
    engine::LocalizedTextKey successMessage{"shop_convert_success"};
    engine::LocalizedTextKey unSuccessMessage{"shop_convert_not_enough"};
    /// Shown when a balance cannot be read.
    engine::LocalizedTextKey failedMessage{"shop_convert_failed"};
    /// Shown when the store refuses the write.
    engine::LocalizedTextKey notSavedMessage{"shop_convert_not_saved"};

    void setConvertCoinToExilirModel(const ConvertCoinToExilirModel& model) { coinModel = model; }
    void ConvertCoinToExilirClickListener();
};

}  // namespace game
