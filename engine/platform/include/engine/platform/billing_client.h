#pragma once
/// The store's in-app billing client as the game sees it: initialise with the app's public key,
/// buy a product, consume it, list what is owned, and hear purchase results. Events reach their
/// handlers on the main thread, inside the frame loop, never inside the call that caused them.
///
/// On Android this interface is bridged over JNI to Cafe Bazaar's billing client:
/// - initialize(publicKey): build the payment configuration with the RSA key and connect;
/// - purchase(productId): start the purchase flow of that product (the store's own sheet);
/// - consume(productId): consume the owned purchase of that product by its purchase token;
/// - ownedPurchases(): the client's query of purchased, unconsumed in-app products;
/// - queryProductDetails(ids): the client's product-details query (title and price of each);
/// - succeeded: the purchase callback with the purchase's original JSON and its signature;
/// - failed: the purchase-failed or cancelled callback with the error's text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// A purchase as the store reports it. `originalJson` is the text the store signed (RSA,
/// SHA-256) and `signature` its Base64 signature; the other fields are the store's reading of
/// that text and must not be trusted before the signature has been checked.
struct PurchaseRecord {
    std::string orderId;
    std::string productId;
    std::int64_t purchaseTime = 0;  ///< milliseconds since 1970
    std::string purchaseToken;
    std::string originalJson;
    std::string signature;
};

/// One product as the store lists it: the price is the store's, in tomans (Iran's store prices
/// in-app products in tomans).
struct ProductDetails {
    std::string productId;
    std::string title;
    std::int64_t priceTomans = 0;

    bool operator==(const ProductDetails&) const = default;
};

/// The record's order id, product id, purchase time and token as the JSON text the store
/// signs.
std::string purchaseFieldsJson(const PurchaseRecord& record);

class BillingClient {
  public:
    using Succeeded = std::function<void(const PurchaseRecord&)>;
    using Failed = std::function<void(const std::string& error)>;
    /// The answer to a product-details query: the products the store knows, in asked order.
    using DetailsAnswer = std::function<void(const std::vector<ProductDetails>&)>;
    /// Names one subscription; 0 names none.
    using Subscription = std::uint64_t;

    /// The failure text of a purchase of a product that is owned and not consumed yet.
    static constexpr std::string_view kAlreadyOwned = "ITEM_ALREADY_OWNED";

    virtual ~BillingClient() = default;

    virtual void initialize(std::string_view publicKey) = 0;
    virtual void purchase(std::string_view productId) = 0;
    /// Returns whether an owned purchase of the product was consumed.
    virtual bool consume(std::string_view productId) = 0;
    virtual std::vector<PurchaseRecord> ownedPurchases() const = 0;
    /// Asks the store for the details of these products; `answer` is called once, on a later
    /// frame, with those the store lists (unknown ids are left out).
    virtual void queryProductDetails(std::vector<std::string> productIds, DetailsAnswer answer) = 0;

    Subscription onSucceeded(Succeeded handler);
    Subscription onFailed(Failed handler);
    void unsubscribe(Subscription id);
    std::size_t subscriberCount() const { return succeeded_.size() + failed_.size(); }

  protected:
    /// Calls every handler (each guarded: an exception is logged and the others still run).
    void raiseSucceeded(const PurchaseRecord& record);
    void raiseFailed(const std::string& error);

  private:
    std::vector<std::pair<Subscription, Succeeded>> succeeded_;
    std::vector<std::pair<Subscription, Failed>> failed_;
    Subscription next_ = 1;
};

}  // namespace engine
