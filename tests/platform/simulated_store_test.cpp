// The simulated store: the sheet, ownership until consumed, signed records and events that
// wait for the frame's input phase.
#include "engine/platform/simulated_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/crypto/rsa_signature.h"
#include "engine/data/json.h"
#include "tests/support/temp_folder.h"

namespace {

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
    EXPECT_TRUE(engine::rsaSha256Verify(engine::rsaPublicBase64Of(key_),
                                        engine::bytesOf(r.originalJson),
                                        engine::base64Decode(r.signature)));
    EXPECT_EQ(store_.ownedProducts(), std::vector<std::string>{"coin_pack_100"});
}

TEST_F(SimulatedStoreTest, AnOwnedProductCannotBeBoughtAgainUntilConsumed) {
    store_.purchase("p");
    store_.answer(true);
    store_.purchase("p");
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
    s.unsubscribe(id);
    s.deliver();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(s.subscriberCount(), 0u);
}

TEST_F(SimulatedStoreTest, TheSheetShowsWhileAPurchaseWaitsAndAnswersFromItsButtons) {
    engine::Engine e(1);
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
    const pondrel_test::TempFolder folder("pondrel-simulated-store");
    const auto file = folder.path() / "account.json";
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
    ASSERT_EQ(next.ownedPurchases().size(), 1u);
    EXPECT_EQ(next.ownedPurchases()[0].orderId, firstOrder);
    EXPECT_TRUE(next.consume("p"));
    next.initialize("k");
    next.purchase("q");
    next.answer(true);
    EXPECT_NE(next.ownedPurchases()[0].orderId, firstOrder) << "order numbers are never reused";
    engine::SimulatedStore third(key_, file);
    EXPECT_EQ(third.ownedProducts(), std::vector<std::string>{"q"}) << "the consume was kept";
    std::filesystem::remove(file);
}

}  // namespace
