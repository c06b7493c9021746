// The simulated store: the sheet, ownership until consumed, signed records and events that
// wait for the frame's input phase.
#include "engine/platform/simulated_store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/crypto/rsa_signature.h"
#include "engine/data/json.h"
#include "tests/support/temp_folder.h"

namespace {

// A store kept in memory whose events land in two lists. The order of the fields matters: the
// store is built from key_, so key_ comes first. The handlers are added in the constructor's body,
// when both lists already exist.
class SimulatedStoreTest : public ::testing::Test {
  protected:
    SimulatedStoreTest() : key_(engine::SimulatedStore::developmentSigningKey()), store_(key_) {
        engine::Log::setStderrEnabled(false);
        store_.onSucceeded([this](const engine::PurchaseRecord& r) { records_.push_back(r); });
        store_.onFailed([this](const std::string& e) { errors_.push_back(e); });
        store_.initialize("key");
    }
    ~SimulatedStoreTest() override { engine::Log::setStderrEnabled(true); }

    std::string key_;
    engine::SimulatedStore store_;
    std::vector<engine::PurchaseRecord> records_;
    std::vector<std::string> errors_;
};

// The whole path of a purchase: purchase puts up the sheet, answer closes it and settles who owns
// the product, and deliver hands the waiting event to the handlers.
TEST_F(SimulatedStoreTest, AnApprovedPurchaseIsSignedOwnedAndDeliveredLater) {
    store_.purchase("coin_pack_100");
    EXPECT_EQ(store_.pending(), std::optional<std::string>("coin_pack_100"));
    ASSERT_TRUE(store_.answer(true));
    EXPECT_TRUE(records_.empty()) << "events wait for the next delivery";
    store_.deliver();
    ASSERT_EQ(records_.size(), 1u);
    const auto& r = records_[0];
    EXPECT_EQ(r.productId, "coin_pack_100");
    auto body = engine::Json::parse(r.originalJson);
    EXPECT_EQ(body.at("orderId").asString(), r.orderId);
    EXPECT_EQ(body.at("productId").asString(), "coin_pack_100");
    // The signature covers the exact bytes of originalJson, so the text must be checked as it was
    // received; parsing it and writing it out again could change the bytes. The public key is
    // derived from the same signing key the store was given.
    EXPECT_TRUE(engine::rsaSha256Verify(engine::rsaPublicBase64Of(key_),
                                        engine::bytesOf(r.originalJson),
                                        engine::base64Decode(r.signature)));
    EXPECT_EQ(store_.ownedProducts(), std::vector<std::string>{"coin_pack_100"});
}

TEST_F(SimulatedStoreTest, AnOwnedProductCannotBeBoughtAgainUntilConsumed) {
    store_.purchase("p");
    store_.answer(true);
    // Ownership begins with the answer, not with the delivery, so this second purchase is refused
    // although no event has gone out yet.
    store_.purchase("p");
    // A refused purchase shows no sheet; its error waits for deliver like any other event.
    EXPECT_FALSE(store_.pending().has_value());
    store_.deliver();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], engine::BillingClient::kAlreadyOwned);
    EXPECT_TRUE(store_.consume("p"));
    EXPECT_FALSE(store_.consume("p")) << "nothing left to consume";
    store_.purchase("p");
    EXPECT_TRUE(store_.pending().has_value());
    EXPECT_EQ(store_.consumed(), std::vector<std::string>{"p"});
}

// Two errors come out, one for "b", refused while the sheet for "a" was up, and one for "a",
// cancelled by the answer. The refusal leaves the first sheet in place.
TEST_F(SimulatedStoreTest, CancelFailsAndABusySheetRefusesASecondPurchase) {
    store_.purchase("a");
    store_.purchase("b");
    EXPECT_EQ(store_.pending(), std::optional<std::string>("a"));
    store_.answer(false);
    EXPECT_FALSE(store_.answer(true)) << "no sheet left";
    store_.deliver();
    EXPECT_EQ(errors_.size(), 2u);
    EXPECT_TRUE(records_.empty());
    EXPECT_TRUE(store_.ownedProducts().empty());
}

TEST_F(SimulatedStoreTest, BeforeInitialiseAPurchaseFails) {
    // The fixture's own store is already initialised, so this needs another one.
    engine::SimulatedStore fresh(key_);
    std::vector<std::string> errors;
    fresh.onFailed([&](const std::string& e) { errors.push_back(e); });
    fresh.purchase("p");
    fresh.deliver();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not initialised"), std::string::npos);
}

TEST_F(SimulatedStoreTest, UnsubscribedHandlersHearNothing) {
    engine::SimulatedStore s(key_);
    int heard = 0;
    auto id = s.onSucceeded([&](const engine::PurchaseRecord&) { ++heard; });
    s.initialize("k");
    s.purchase("p");
    s.answer(true);
    // The purchase has been answered and its event is already waiting. Unsubscribing at this point
    // must still silence the handler, so who hears an event is settled at delivery.
    s.unsubscribe(id);
    s.deliver();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(s.subscriberCount(), 0u);
}

TEST_F(SimulatedStoreTest, TheSheetShowsWhileAPurchaseWaitsAndAnswersFromItsButtons) {
    engine::Engine e(1);
    // From here the engine's frames do the work: the installed system shows and removes the sheet
    // and delivers the events. The test never calls deliver itself.
    e.installSystem<engine::SimulatedStoreDelivery>(e, store_);
    e.stepFrames(1);
    EXPECT_EQ(e.find("PurchaseSheet"), nullptr);
    store_.purchase("coin_pack_250");
    e.stepFrames(1);
    ASSERT_NE(e.find("PurchaseSheet"), nullptr);
    ASSERT_NE(e.find("PurchaseApproveButton"), nullptr);
    store_.answer(true);
    e.stepFrames(2);
    EXPECT_EQ(e.find("PurchaseSheet"), nullptr) << "gone once answered";
    EXPECT_EQ(records_.size(), 1u) << "delivered in the frame";
}

TEST_F(SimulatedStoreTest, TheAccountFileKeepsWhatIsOwnedAndTheOrderNumbersAcrossRuns) {
    auto file = std::filesystem::temp_directory_path() / "pondrel-simulated-store-account.json";
    // The name is fixed, so an account left by an earlier run has to go first.
    std::filesystem::remove(file);
    std::string firstOrder;
    {
        engine::SimulatedStore run(key_, file);
        run.onSucceeded([&](const engine::PurchaseRecord& r) { firstOrder = r.orderId; });
        run.initialize("k");
        run.purchase("p");
        run.answer(true);
        run.deliver();
    }
    engine::SimulatedStore next(key_, file);
    // The account is read when the store is made: what is owned is known, and can be consumed,
    // before initialize is called.
    ASSERT_EQ(next.ownedPurchases().size(), 1u);
    EXPECT_EQ(next.ownedPurchases()[0].orderId, firstOrder);
    EXPECT_TRUE(next.consume("p"));
    next.initialize("k");
    next.purchase("q");
    next.answer(true);
    EXPECT_NE(next.ownedPurchases()[0].orderId, firstOrder) << "order numbers are never reused";
    // Opened while the store before it is still alive and has delivered nothing, so both the
    // consume and the new purchase must have reached the file when they were made, not at delivery
    // or on destruction.
    engine::SimulatedStore third(key_, file);
    EXPECT_EQ(third.ownedProducts(), std::vector<std::string>{"q"}) << "the consume was kept";
    std::filesystem::remove(file);
}

/// Files this process writes may grow to `bytes` at most while it lives (a full disk, for the
/// writes it makes); the signal a larger write would raise is ignored, so the write fails.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Ignored before the limit goes down, because the signal's default action ends the
        // process.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. A process without privileges cannot raise its hard limit
        // again, so the destructor could not undo that.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back first, so the old signal handler is never in force while the small
        // limit still holds.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    // A copy would put the saved limit back a second time, perhaps while another limit is meant to
    // hold.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// Reads the file byte for byte; one that cannot be opened gives an empty string.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each call of open acts as a launch of the game over the same account file. All these stores
// report into the lists inherited from the base fixture, so records from several launches gather
// in one place.
class SimulatedStoreAccountTest : public SimulatedStoreTest {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-store-account"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    /// A store over the account file, initialised, recording its events.
    std::unique_ptr<engine::SimulatedStore> open() {
        auto s = std::make_unique<engine::SimulatedStore>(key_, file());
        s->onSucceeded([this](const engine::PurchaseRecord& r) { records_.push_back(r); });
        s->onFailed([this](const std::string& e) { errors_.push_back(e); });
        s->initialize("k");
        return s;
    }
    // Takes a purchase through to its event. Whether it succeeded shows only in records_ or
    // errors_.
    void buy(engine::SimulatedStore& s, const std::string& product) {
        s.purchase(product);
        s.answer(true);
        s.deliver();
    }
    std::filesystem::path file() const { return dir_ / "simulated_store.json"; }
    std::filesystem::path dir_;
};

TEST_F(SimulatedStoreAccountTest, AFullDiskKeepsTheOldAccountAndRefusesThePurchase) {
    auto s = open();
    buy(*s, "p");
    ASSERT_EQ(records_.size(), 1u);
    const std::string before = contents(file());
    {
        // The limit holds for the whole process, so it is kept to this block; the file is compared
        // and reopened only after it is lifted.
        FileSizeLimit full(16);  // far less than an account
        buy(*s, "q");
        EXPECT_FALSE(s->consume("p")) << "a consume that cannot be recorded did not happen";
    }
    EXPECT_EQ(records_.size(), 1u) << "no record for a purchase the store could not keep";
    ASSERT_FALSE(errors_.empty());
    EXPECT_EQ(errors_.back(), "the store could not record the purchase");
    EXPECT_EQ(contents(file()), before) << "the old account is whole";
    // The attempt must not leave its temporary file behind either.
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
    EXPECT_EQ(s->ownedProducts(), std::vector<std::string>{"p"});

    // The next launch finds the paid purchase, and issues no order id twice.
    auto next = open();
    EXPECT_EQ(next->ownedProducts(), std::vector<std::string>{"p"});
    buy(*next, "q");
    ASSERT_EQ(records_.size(), 2u);
    // The failed purchase of "q" came between these two, and must not lead to the first order's id
    // being used again.
    EXPECT_NE(records_[1].orderId, records_[0].orderId);
}

TEST_F(SimulatedStoreAccountTest, OrderIdsNeverRepeatAcrossLaunchesEvenAfterALostAccount) {
    std::set<std::string> ids;
    for (int launch = 0; launch < 3; ++launch) {
        auto s = open();
        buy(*s, "p");
        // Without the consume, the next launch would find "p" still owned and refuse to sell it.
        EXPECT_TRUE(s->consume("p"));
    }
    // The account is damaged, then gone: the numbers go on beyond any issued before.
    // (Milliseconds pass between the launches, as they do between any two.)
    { std::ofstream(file(), std::ios::trunc) << "{\"nextOrder\":"; }
    // The store is a temporary that lives to the end of this statement, so it is gone before the
    // file is removed.
    buy(*open(), "p");
    std::filesystem::remove(file());
    buy(*open(), "q");
    for (const auto& r : records_) ids.insert(r.orderId);
    // A set drops repeats, so equal sizes mean that no two ids match. The five records are three
    // from the loop, one after the damage and one after the removal.
    EXPECT_EQ(ids.size(), records_.size()) << "an order id was issued twice";
    EXPECT_EQ(records_.size(), 5u);
}

}  // namespace
