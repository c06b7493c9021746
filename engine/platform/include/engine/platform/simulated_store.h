#pragma once
/// A store for desktop and headless runs behind the billing client's interface. A purchase puts
/// its product on a sheet (pending) until the player approves or cancels it; an approved
/// purchase is owned until consumed, and its record is signed (RSA, SHA-256) with the store's
/// private key, whose public half the app holds as its store key. Events wait for the next
/// frame's input phase, so they reach the game on the main thread as a real client's would.
/// The store's "account" (what is owned) outlives the engine it serves when the store object
/// does, as a real store keeps it across a killed app.

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/system_schedules.h"
#include "engine/platform/billing_client.h"

namespace engine {

class SimulatedStore final : public BillingClient {
  public:
    /// `signingKeyPem`: the store's private key. Empty: a throwaway key is made, so records
    /// will not verify against any app's key (a warning is logged). `accountFile`, when given,
    /// keeps the account (owned purchases, the next order number) across runs, as the store's
    /// servers do: read now if it exists, written whole and synced after every change. A
    /// purchase whose account cannot be written is refused; order ids are never reissued,
    /// even after an unreadable account file.
    explicit SimulatedStore(std::string signingKeyPem, std::filesystem::path accountFile = {});

    void initialize(std::string_view publicKey) override;
    void purchase(std::string_view productId) override;
    bool consume(std::string_view productId) override;
    std::vector<PurchaseRecord> ownedPurchases() const override;
    void queryProductDetails(std::vector<std::string> productIds, DetailsAnswer answer) override;

    /// The products the store lists (the development list, developmentProducts()).
    const std::vector<ProductDetails>& products() const { return products_; }
    /// The simulated store's product list kept in the source tree's dev folder
    /// (dev/simulated_store/products.json); empty, with a warning, when it cannot be read.
    static std::vector<ProductDetails> developmentProducts();

    /// The product on the purchase sheet, if any.
    const std::optional<std::string>& pending() const { return pending_; }
    /// Answers the sheet: approve makes the purchase owned and raises success; cancel raises
    /// failure. False when no sheet is showing.
    bool answer(bool approve);
    /// Queues a purchase-succeeded event with this record as it is (for signature checks).
    void forge(PurchaseRecord record);
    /// Products owned and not consumed, in purchase order; products consumed, in order.
    std::vector<std::string> ownedProducts() const;
    const std::vector<std::string>& consumed() const { return consumed_; }

    /// Raises the queued events; the system below calls it each frame's input phase.
    void deliver();

    /// A record signed with `signingKeyPem` (for tests that need a genuine record).
    static PurchaseRecord signedRecord(const std::string& signingKeyPem, std::string orderId,
                                       std::string productId, std::int64_t purchaseTime,
                                       std::string token);

    /// The private key file kept for the simulated store in the source tree's dev folder (or
    /// PONDREL_SIMULATED_STORE_KEY); empty when none is found.
    static std::string developmentSigningKey();

  private:
    void loadAccount();
    /// False (logged) when the account could not be written whole; the old file stays.
    bool saveAccount() const;

    struct Event {
        std::optional<PurchaseRecord> succeeded;
        std::string failed;
    };

    std::string key_;
    std::filesystem::path accountFile_;
    bool initialized_ = false;
    std::optional<std::string> pending_;
    std::vector<PurchaseRecord> owned_;
    std::vector<std::string> consumed_;
    std::deque<Event> events_;
    std::int64_t nextOrder_ = 1;
    std::vector<ProductDetails> products_;
    /// Product-details answers waiting for the next delivery.
    std::vector<std::function<void()>> detailsAnswers_;
};

/// Runs the simulated store in an engine: delivers its queued events in the frame's input
/// phase, and, when `showSheet`, shows the purchase sheet ("PurchaseSheet", with
/// "PurchaseApproveButton" and "PurchaseCancelButton") over the game while a purchase waits.
class SimulatedStoreDelivery : public EngineSystem {
  public:
    /// With the ad network, before the frame's behaviours run.
    static constexpr SystemSchedule kSchedule = schedules::kSimulatedStore;
    SimulatedStoreDelivery(Engine& engine, SimulatedStore& store, bool showSheet = true)
        : engine_(engine), store_(store), showSheet_(showSheet) {}
    void onPhase(FramePhase phase) override;

  private:
    Engine& engine_;
    SimulatedStore& store_;
    bool showSheet_;
    Ref<GameObject> sheet_;
    std::string sheetProduct_;
};

}  // namespace engine
