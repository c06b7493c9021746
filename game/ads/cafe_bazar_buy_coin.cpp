/*
 * Turns signed store purchase records into coins in the saved wallet. Success events and the
 * store's list of owned purchases both pass through verify and then credit, and the ledger of
 * order ids in the preferences keeps an order from paying twice when both routes meet it. A
 * failure event ends in a toast, unless it says the pack is already owned, which leads back to the
 * owned list. packs has to be filled before start runs: while it is empty no prices are asked for
 * and credit turns every purchase away.
 */
#include "game/ads/cafe_bazar_buy_coin.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/crypto/rsa_signature.h"
#include "engine/data/json.h"
#include "engine/i18n/localization.h"
#include "engine/platform/platform_hub.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text_label.h"
#include "game/ads/pack_price.h"
#include "game/ads/result_dialog_panel.h"
#include "game/ads/toast.h"
#include "game/state/coin_manager.h"
#include "game/state/cripto.h"
#include "game/state/decimal_text.h"

namespace game {

namespace {

const std::string kCoinKey(Constant::SharePreferences::COIN);

// A missing key reads as an empty list. Text that holds anything but a list throws instead of
// counting as empty, because an emptied ledger would let old orders be paid again; the throw makes
// credit give up its transaction.
std::vector<std::string> creditedOrders() {
    std::string text = engine::PlayerPrefs::getString(CafeBazarBuyCoin::kCreditedOrdersKey, "[]");
    std::vector<std::string> out;
    engine::Json list = engine::Json::parse(text);
    if (!list.isArray()) throw std::runtime_error("credited orders are not a list");
    for (const auto& id : list.asArray()) {
        if (id.isString()) out.push_back(id.asString());
    }
    return out;
}

std::string jsonList(const std::vector<std::string>& ids) {
    engine::Json list = engine::Json::array();
    for (const auto& id : ids) list.push(engine::Json(id));
    return list.dump();
}

}  // namespace

std::string walletLine(const engine::Engine& e, int coins) {
    auto* l = engine::Localization::find(e);
    return (l ? l->text("coins") : std::string("Coins")) + ": " + std::to_string(coins);
}

// The returned ids come from the signed text alone. The record's own productId lies outside the
// signature, so nothing is credited by it.
std::optional<CafeBazarBuyCoin::VerifiedPurchase> CafeBazarBuyCoin::verify(
    const engine::PurchaseRecord& record, const std::string& key) {
    try {
        engine::Bytes signature = engine::base64Decode(record.signature);
        // The signature covers the text byte for byte, so it is checked before parsing; a parsed
        // and rewritten copy could differ in spacing and fail.
        if (!engine::rsaSha256Verify(key, engine::bytesOf(record.originalJson), signature)) {
            engine::Log::warning("purchase refused: its record's signature does not verify");
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("purchase refused: its record's signature does not "
                                         "verify: ") +
                             e.what());
        return std::nullopt;
    }
    // Signed by the store, so a body that is not a purchase is the store's fault, not a forgery.
    try {
        engine::Json body = engine::Json::parse(record.originalJson);
        const engine::Json* order = body.isObject() ? body.find("orderId") : nullptr;
        const engine::Json* product = body.isObject() ? body.find("productId") : nullptr;
        // An empty order id is refused because the ledger tells orders apart by id: once one such
        // order was credited, the next would look already paid.
        if (!order || !product || !order->isString() || !product->isString() ||
            order->asString().empty()) {
            throw std::invalid_argument("no order id or product id");
        }
        return VerifiedPurchase{order->asString(), product->asString()};
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("purchase refused: its record's signature verifies but "
                                         "its body is not a readable purchase: ") +
                             e.what());
        return std::nullopt;
    }
}

void CafeBazarBuyCoin::awake() {
    engine::billingClient(engine()).initialize(RSA_Key);
    showBalance();
}

void CafeBazarBuyCoin::start() {
    creditOwnedPurchases();
    askPrices();
}

void CafeBazarBuyCoin::askPrices() {
    std::vector<std::string> ids;
    for (const auto& p : packs) ids.push_back(p.productId);
    if (ids.empty()) return;
    // The callback holds a Ref instead of this, so an answer that arrives after the component is
    // gone is dropped.
    engine::Ref<CafeBazarBuyCoin> self(this);
    engine::billingClient(engine()).queryProductDetails(
        std::move(ids), [self](const std::vector<engine::ProductDetails>& details) {
            if (CafeBazarBuyCoin* c = self.get()) c->showPrices(details);
        });
}

// Answers are matched by product id, so their order does not matter, but the position in packs
// does: packs[2] is shown on the object "BuyCoinItem2Action". A pack without an answer keeps the
// text it has.
void CafeBazarBuyCoin::showPrices(const std::vector<engine::ProductDetails>& details) {
    for (std::size_t i = 0; i < packs.size(); ++i) {
        for (const auto& d : details) {
            if (d.productId != packs[i].productId) continue;
            std::string name = std::string(kPackItemName) + std::to_string(i) + "Action";
            engine::GameObject* line = engine().find(name);
            if (!line) continue;
            auto* price = line->getComponent<PackPrice>();
            if (!price) price = &line->addComponent<PackPrice>();
            price->setPrice(d.priceTomans);
        }
    }
}

void CafeBazarBuyCoin::onEnable() {
    engine::BillingClient& client = engine::billingClient(engine());
    engine::Ref<CafeBazarBuyCoin> self(this);
    succeeded_ = client.onSucceeded([self](const engine::PurchaseRecord& r) {
        if (CafeBazarBuyCoin* c = self.get()) c->successPaymnet(r);
    });
    failed_ = client.onFailed([self](const std::string& error) {
        if (CafeBazarBuyCoin* c = self.get()) c->failPaymnet(error);
    });
}

// Ends what onEnable subscribed; without a hub or a billing client there is nothing to unsubscribe
// from.
void CafeBazarBuyCoin::onDisable() {
    engine::PlatformHub* hub = engine().findSystem<engine::PlatformHub>();
    if (!hub || !hub->billing) return;
    engine::BillingClient& client = engine::billingClient(engine());
    client.unsubscribe(succeeded_);
    client.unsubscribe(failed_);
    succeeded_ = failed_ = 0;
}

void CafeBazarBuyCoin::BuyCoin() {
    if (!buyCoinModel) return;
    engine::billingClient(engine()).purchase(buyCoinModel->productId);
}

void CafeBazarBuyCoin::successPaymnet(const engine::PurchaseRecord& bazaarPurchase) {
    std::optional<VerifiedPurchase> purchase = verify(bazaarPurchase, RSA_Key);
    if (!purchase) {
        failPaymnet("purchase record refused");
        return;
    }
    credit(*purchase);
}

void CafeBazarBuyCoin::failPaymnet(const std::string& error) {
    engine::Log::info("fnglkjhl");
    // The store will not sell a pack again while it is owned, so crediting and consuming the
    // earlier purchase is what frees it to be bought.
    if (error == engine::BillingClient::kAlreadyOwned) {
        creditOwnedPurchases();
        return;
    }
    toastKey(engine(), "shop_purchase_failed");
}

// True also when the order was in the ledger already. If the game dies after the transaction but
// before the consume, the next start finds the order listed, adds no coins and only consumes it.
bool CafeBazarBuyCoin::credit(const VerifiedPurchase& purchase) {
    const BuyCoinModel* pack = nullptr;
    for (const auto& p : packs) {
        if (p.productId == purchase.productId) pack = &p;
    }
    // An unknown product is not consumed, so it stays owned and can still be credited once packs
    // lists it.
    if (!pack) {
        engine::Log::warning("purchase of '" + purchase.productId + "' is not a coin pack");
        return false;
    }
    engine::BillingClient& client = engine::billingClient(engine());
    // The new balance, when this call is the one that credited the order.
    std::optional<int> creditedBalance;
    try {
        // The ledger and the balance are read inside the transaction that writes them, so
        // nothing written between the read and the write is lost. A balance that cannot be
        // read, or a sum outside int, throws: nothing is written and the purchase stays owned,
        // to be credited at the next start.
        engine::PlayerPrefs::transaction([&] {
            std::vector<std::string> orders = creditedOrders();
            if (std::find(orders.begin(), orders.end(), purchase.orderId) != orders.end()) return;
            // With 2147483000 coins stored, a pack of 1000 would pass the int limit of 2147483647,
            // so addChecked throws and the order is not recorded either.
            const int balance = addChecked(CoinManager::storedBalance(), pack->amount);
            orders.push_back(purchase.orderId);
            // The two writes belong together: coins without the order id would be paid again at
            // the next start, and the id without the coins would lose the player's purchase.
            engine::PlayerPrefs::setString(kCoinKey, Cripto::EncryptText(std::to_string(balance)));
            engine::PlayerPrefs::setString(kCreditedOrdersKey, jsonList(orders));
            creditedBalance = balance;
        });
    } catch (const std::exception& e) {
        engine::Log::warning("purchase " + purchase.orderId + " of '" + purchase.productId +
                             "' not credited, left owned for the next start: " + e.what());
        tellPlayer(notCreditedMessage);
        showBalance();
        return false;
    }
    if (creditedBalance) {
        toastKey(engine(), "shop_purchase_success", walletLine(engine(), *creditedBalance));
    }
    // Consume only what is still owned (a second success event of one order finds it gone).
    for (const auto& owned : client.ownedPurchases()) {
        if (owned.productId == purchase.productId) {
            client.consume(purchase.productId);
            break;
        }
    }
    showBalance();
    return true;
}

void CafeBazarBuyCoin::tellPlayer(const engine::LocalizedTextKey& message) {
    engine::GameObject* o = engine().find("ResultDialogPanel");
    if (auto* panel = o ? o->getComponent<ResultDialogPanel>() : nullptr) panel->showPanel(message);
}

void CafeBazarBuyCoin::creditOwnedPurchases() {
    engine::BillingClient& client = engine::billingClient(engine());
    for (const auto& record : client.ownedPurchases()) {
        std::optional<VerifiedPurchase> purchase = verify(record, RSA_Key);
        if (!purchase) {
            engine::Log::warning("owned purchase of '" + record.productId + "' left alone");
            continue;
        }
        // Each purchase gets its own guard, so a throw while handling one does not keep the later
        // ones from being credited.
        engine::guarded("crediting an owned purchase", [&] { credit(*purchase); });
    }
}

void CafeBazarBuyCoin::showBalance() {
    engine::GameObject* o = engine().find(Constant::MyStatics::BuyCoinText);
    auto* label = o ? o->getComponent<engine::RtlTextLabel>() : nullptr;
    if (!label) return;
    try {
        label->setText(std::to_string(CoinManager::storedBalance()));
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("coin balance not shown: ") + e.what());
        // A question mark instead of 0, so an unreadable balance is not taken for an empty wallet.
        label->setText("?");
    }
}

}  // namespace game
