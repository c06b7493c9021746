#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preferences_store.h"
#include "power_cut_vfs.h"
#include "temp_dir.h"

namespace {

using engine::PreferencesStore;
using test_support::PowerCutVfs;

// The values a step leaves behind: key -> int, absent keys as nullopt.
using Values = std::map<std::string, std::optional<int>>;

// The store's outside: the shop's server, which a power cut on the phone does not touch. A
// paid order stays unconsumed until the game consumes it, and is handed over again at start.
struct Shop {
    std::vector<std::string> unconsumed;
    std::set<std::string> paid;
};

constexpr int kCoinsPerOrder = 100;
constexpr int kSkinPrice = 30;
constexpr int kVideoReward = 50;

std::vector<std::string> ledgerOf(const PreferencesStore& store) {
    std::vector<std::string> ids;
    std::istringstream in(store.getString("Ledger"));
    for (std::string id; std::getline(in, id, ';');) ids.push_back(id);
    return ids;
}

// Credits an order once: coins and ledger in one durable transaction, so that the order can
// be consumed at the shop as soon as this returns.
void credit(PreferencesStore& store, const std::string& orderId) {
    store.transaction([&] {
        for (const auto& id : ledgerOf(store)) {
            if (id == orderId) return;  // credited before the cut, consumed not yet
        }
        store.setInt("Coin", store.getInt("Coin", 0) + kCoinsPerOrder);
        store.setString("Ledger", store.getString("Ledger") + orderId + ";");
    });
}

void deliverPending(PreferencesStore& store, Shop& shop) {
    while (!shop.unconsumed.empty()) {
        credit(store, shop.unconsumed.front());
        shop.unconsumed.erase(shop.unconsumed.begin());  // consumed
    }
}

class PowerCutTest : public prefs_test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        engine::Log::setStderrEnabled(false);
    }
    void TearDown() override {
        engine::Log::setStderrEnabled(true);
        TempDirTest::TearDown();
    }
    std::filesystem::path file() const { return dir_ / "prefs.sqlite"; }
};

// One run of a session that buys coins, spends a heart, is rewarded for a video and spends
// coins, with the power cut wherever the file layer is told.
struct Session {
    // A constructor rather than aggregate initialisation: GCC 12 at -O3 takes the default
    // members of an aggregate for uninitialised.
    Session(PowerCutVfs& vfs, std::filesystem::path file) : vfs(vfs), file(std::move(file)) {}

    PowerCutVfs& vfs;
    std::filesystem::path file;
    Shop shop;
    // The values after each acknowledged step, and after the step in flight.
    Values acknowledged = {{"Coin", std::nullopt}, {"Heart", std::nullopt}};
    std::optional<Values> inFlight;

    void step(PreferencesStore& store, const std::function<void()>& writes, Values after) {
        inFlight = after;
        store.transaction(writes);
        acknowledged = std::move(after);
        inFlight.reset();
    }

    void run() {
        auto store = PreferencesStore::open(file);
        deliverPending(*store, shop);
        acknowledged = {{"Coin", store->findInt("Coin")}, {"Heart", store->findInt("Heart")}};
        // A heart given at first start, then spent on a game.
        step(*store, [&] { store->setInt("Heart", 5); },
             {{"Coin", acknowledged["Coin"]}, {"Heart", 5}});
        step(*store, [&] { store->setInt("Heart", 4); },
             {{"Coin", acknowledged["Coin"]}, {"Heart", 4}});
        // A value that may be lost: it is not a balance.
        store->setInt("BestScore", 17);
        for (const char* order : {"order-1", "order-2", "order-3"}) {
            shop.paid.insert(order);
            shop.unconsumed.push_back(order);
            const int coins = acknowledged["Coin"].value_or(0) + kCoinsPerOrder;
            step(*store, [&] { credit(*store, order); }, {{"Coin", coins}, {"Heart", 4}});
            shop.unconsumed.erase(shop.unconsumed.begin());  // consumed
        }
        // A rewarded video watched to its end: coins, counted with them.
        const int rewarded = acknowledged["Coin"].value_or(0) + kVideoReward;
        step(*store,
             [&] {
                 store->setInt("Coin", rewarded);
                 store->setInt("VideoRewards", store->getInt("VideoRewards", 0) + 1);
             },
             {{"Coin", rewarded}, {"Heart", 4}});
        // A coin spent on a skin.
        const int coins = acknowledged["Coin"].value_or(0) - kSkinPrice;
        step(*store,
             [&] {
                 store->setInt("Coin", coins);
                 store->setInt("SkinBought", 1);
             },
             {{"Coin", coins}, {"Heart", 4}});
        store->save();
    }
};

TEST_F(PowerCutTest, NothingAcknowledgedIsLostAndNoOrderIsCreditedTwiceAtAnyWritePoint) {
    PowerCutVfs vfs;
    int points = 0;
    {
        Session clean{vfs, dir_ / "clean.sqlite"};
        clean.run();
        points = vfs.writePoints();
        vfs.restore(false, 0);
    }
    ASSERT_GT(points, 20);

    int cutsThatHit = 0;
    for (int cut = 1; cut <= points; ++cut) {
        for (bool keepSome : {false, true}) {
            SCOPED_TRACE("cut at write point " + std::to_string(cut) +
                         (keepSome ? ", some unsynced writes kept" : ", unsynced writes lost"));
            const std::filesystem::path path =
                dir_ / ("cut-" + std::to_string(cut) + (keepSome ? "-some" : "") + ".sqlite");
            Session session{vfs, path};
            vfs.cutAt(cut);
            try {
                session.run();
            } catch (const engine::PrefsError& error) {
                // The cut: the session ends with the failed write.
                EXPECT_TRUE(vfs.cut()) << "failed without a cut: " << error.what();
            }
            if (vfs.cut()) ++cutsThatHit;
            vfs.restore(keepSome, static_cast<std::uint32_t>(cut));

            // The phone starts again.
            auto store = PreferencesStore::open(path);
            const Values found = {{"Coin", store->findInt("Coin")},
                                  {"Heart", store->findInt("Heart")}};
            const bool asAcknowledged = found == session.acknowledged;
            const bool asInFlight = session.inFlight && found == *session.inFlight;
            EXPECT_TRUE(asAcknowledged || asInFlight)
                << "Coin " << found.at("Coin").value_or(-1) << ", Heart "
                << found.at("Heart").value_or(-1) << "; acknowledged Coin "
                << session.acknowledged["Coin"].value_or(-1);

            // The shop hands over what was paid and not consumed; each order counts once.
            deliverPending(*store, session.shop);
            const auto ledger = ledgerOf(*store);
            const std::set<std::string> distinct(ledger.begin(), ledger.end());
            EXPECT_EQ(distinct.size(), ledger.size()) << "an order credited twice";
            EXPECT_EQ(distinct, session.shop.paid) << "a paid order not credited";
            const int spent = kSkinPrice * store->getInt("SkinBought", 0) -
                              kVideoReward * store->getInt("VideoRewards", 0);
            EXPECT_EQ(store->getInt("Coin", 0) + spent,
                      kCoinsPerOrder * static_cast<int>(ledger.size()))
                << "coins paid for and not credited";
        }
    }
    EXPECT_EQ(cutsThatHit, 2 * points);
}

}  // namespace
