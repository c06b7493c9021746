#pragma once
/// Buying coin packs through the store's billing client. A purchase is credited only from a
/// record whose signature verifies against the store key, for the pack named in that record,
/// once per order: the new balance and the order id are written in one synced transaction,
/// and only then is the purchase consumed. Purchases left owned (paid while the game was
/// killed, or while the shop was closed) are credited when the client starts and when a
/// purchase fails as already owned.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/i18n/localized_text.h"
#include "engine/platform/billing_client.h"
#include "game/ads/shop_models.h"

namespace game {

/// The wallet's line of a confirmation: "Coins: N" in the current language.
std::string walletLine(const engine::Engine& e, int coins);

class CafeBazarBuyCoin : public engine::Behaviour {
  public:
    /// Preference key of the ids of the orders already credited (a JSON list).
    static constexpr std::string_view kCreditedOrdersKey =
        Constant::SharePreferences::CreditedOrders;

    /// `rsaKey`: the store's public key for this app (Base64 DER, a build setting).
    explicit CafeBazarBuyCoin(std::string rsaKey) : RSA_Key(std::move(rsaKey)) {}

    /// The pack being bought, set by the clicked button.
    std::optional<BuyCoinModel> buyCoinModel;
    /// Every pack the shop sells: a verified purchase is credited by its product id.
    std::vector<BuyCoinModel> packs;
    /// Shown in the result dialog when a verified purchase cannot be credited now.
    engine::LocalizedTextKey notCreditedMessage{"shop_purchase_not_credited"};

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

    void BuyCoin();

    /// The signed fields of a purchase record whose signature verifies.
    struct VerifiedPurchase {
        std::string orderId;
        std::string productId;
    };
    /// Checks the record's signature against `key` and reads its signed text; nullopt when it
    /// does not verify or the text is not a purchase.
    static std::optional<VerifiedPurchase> verify(const engine::PurchaseRecord& record,
                                                  const std::string& key);

    /// The pack buttons' names: the template's name and the pack's position.
    static constexpr std::string_view kPackItemName = "BuyCoinItem";
    /// Asks the store for the packs' prices; each pack's price line shows its answer.
    void askPrices();
    void showPrices(const std::vector<engine::ProductDetails>& details);

    /// Credits every owned purchase of a pack not yet credited, then consumes it.
    void creditOwnedPurchases();

  private:
    void successPaymnet(const engine::PurchaseRecord& bazaarPurchase);
    void failPaymnet(const std::string& error);
    /// Credits (once) and consumes one verified purchase; false when nothing could be done.
    bool credit(const VerifiedPurchase& purchase);
    void showBalance();
    void tellPlayer(const engine::LocalizedTextKey& message);

    std::string RSA_Key;
    engine::BillingClient::Subscription succeeded_ = 0;
    engine::BillingClient::Subscription failed_ = 0;
};

}  // namespace game
