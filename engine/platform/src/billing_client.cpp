/*
 * Keeps the success and failure handlers of a billing client, passes purchase results to them, and
 * writes a purchase record as JSON. Both lists take their ids from one counter, so an id names a
 * single subscription across the two and unsubscribe() can search both without being told which.
 */
#include "engine/platform/billing_client.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/data/json.h"

namespace engine {

std::string purchaseFieldsJson(const PurchaseRecord& record) {
    Json body = Json::object();
    body.set("orderId", record.orderId);
    body.set("productId", record.productId);
    body.set("purchaseTime", record.purchaseTime);
    body.set("purchaseToken", record.purchaseToken);
    return body.dump();
}

BillingClient::Subscription BillingClient::onSucceeded(Succeeded handler) {
    succeeded_.emplace_back(next_, std::move(handler));
    return next_++;
}

BillingClient::Subscription BillingClient::onFailed(Failed handler) {
    failed_.emplace_back(next_, std::move(handler));
    return next_++;
}

void BillingClient::unsubscribe(Subscription id) {
    std::erase_if(succeeded_, [id](const auto& s) { return s.first == id; });
    std::erase_if(failed_, [id](const auto& s) { return s.first == id; });
}

void BillingClient::raiseSucceeded(const PurchaseRecord& record) {
    // Walks a copy, so a handler may subscribe or unsubscribe during the call; such a change takes
    // effect from the next raise.
    auto copy = succeeded_;
    for (auto& entry : copy) {
        auto& handler = entry.second;  // (clang 14 cannot capture a structured binding)
        guarded("purchase-succeeded handler", [&] { handler(record); });
    }
}

void BillingClient::raiseFailed(const std::string& error) {
    auto copy = failed_;
    for (auto& entry : copy) {
        auto& handler = entry.second;
        guarded("purchase-failed handler", [&] { handler(error); });
    }
}

}  // namespace engine
