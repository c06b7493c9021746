// A power cut at every write point of a coin pack bought in the shop, a heart spent and a
// coin video's reward, through the real home scene: the file layer loses what was not synced,
// the game starts again over what is left, and the store hands over what was paid and not
// consumed. No paid coin is lost, no order is credited twice, and no balance write that
// returned is undone.

#include <functional>
#include <set>

#include "engine/data/json.h"
#include "game/ads/cafe_bazar_buy_coin.h"
#include "game/state/coin_manager.h"
#include "game/state/heart_manager.h"
#include "menu_fixture.h"
#include "power_cut_vfs.h"

namespace menus_test {
namespace {

constexpr int kStartCoins = 10;
constexpr int kStartHearts = 7;
constexpr int kPackCoins = 100;  // coin_pack_100, the first pack
constexpr int kVideoCoins = 25;

class PowerCutShopTest : public MenuTest {
  protected:
    std::vector<std::string> creditedOrders() {
        const engine::Json list = engine::Json::parse(
            engine::PlayerPrefs::getString(game::CafeBazarBuyCoin::kCreditedOrdersKey, "[]"));
        std::vector<std::string> ids;
        for (const auto& id : list.asArray()) ids.push_back(id.asString());
        return ids;
    }
    void closeAll() {
        engine_.reset();
        engine::PlayerPrefs::bind(nullptr);
        prefs_.reset();
    }
    int coins() { return std::stoi(decrypted("Coin")); }
    int hearts() { return std::stoi(decrypted("Exilar")); }
};

TEST_F(PowerCutShopTest, NoPaidCoinIsLostAndNoOrderCountsTwiceAtAnyWritePoint) {
    test_support::PowerCutVfs vfs;
    // Every connection through the file layer is closed before the layer goes.
    struct CloseFirst {
        std::function<void()> close;
        ~CloseFirst() { close(); }
    } closeFirst{[this] { closeAll(); }};
    // What the session did and what returned: the values it may find after the cut.
    struct Outcome {
        int heartsSpent = 0, heartsTried = 0;
        int videosRewarded = 0, videosTried = 0;
    };
    const auto session = [&](Outcome& out) {
        loadHome();
        game::HeartManager heartManager;
        game::CoinManager coinManager;
        out.heartsTried = 1;
        heartManager.decreaceOneHeart();
        out.heartsSpent = 1;
        out.videosTried = 1;
        coinManager.increaseCoin(kVideoCoins);
        out.videosRewarded = 1;
        ASSERT_TRUE(click("ShopButton"));
        seconds(0.6);
        ASSERT_TRUE(click("BuyCoinItem0"));
        ASSERT_TRUE(store_->answer(true));
        step(2);
    };
    const auto freshStart = [&] {
        closeAll();
        std::filesystem::remove_all(dir_ / "prefs.sqlite");
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::remove(dir_ / ("prefs.sqlite" + std::string(suffix)));
        }
        store_ = std::make_unique<engine::SimulatedStore>(signingKey_);
        openPrefs();
        acceptedBefore(kStartCoins, kStartHearts);
        prefs_->save();  // the earlier life of the game is on disk
    };

    freshStart();
    const int setupPoints = vfs.writePoints();
    Outcome clean;
    session(clean);
    const int points = vfs.writePoints() - setupPoints;
    ASSERT_EQ(coins(), kStartCoins - 0 + kVideoCoins + kPackCoins);
    ASSERT_GT(points, 5);

    for (int cut = 1; cut <= points; ++cut) {
        for (bool keepSome : {false, true}) {
            SCOPED_TRACE("cut at write point " + std::to_string(cut) + " of " +
                         std::to_string(points) +
                         (keepSome ? ", some unsynced writes kept" : ", unsynced writes lost"));
            freshStart();
            vfs.cutAt(vfs.writePoints() + cut);
            Outcome out;
            try {
                session(out);
            } catch (const engine::PrefsError&) {
                // A balance write that failed with the power.
            }
            ASSERT_TRUE(vfs.cut());
            closeAll();
            vfs.restore(keepSome, static_cast<std::uint32_t>(cut));

            // The game starts again; the shop's client hands over what is owned.
            restart();
            step(2);
            const auto orders = creditedOrders();
            const std::set<std::string> distinct(orders.begin(), orders.end());
            EXPECT_EQ(distinct.size(), orders.size()) << "an order credited twice";
            EXPECT_TRUE(store_->ownedProducts().empty()) << "a paid pack left uncredited";
            EXPECT_EQ(orders.size(), store_->consumed().size());
            // Balances: what returned is kept; what was cut may or may not be.
            const int spent = kStartHearts - hearts();
            EXPECT_GE(spent, out.heartsSpent);
            EXPECT_LE(spent, out.heartsTried);
            const int fromVideos =
                coins() - kStartCoins - kPackCoins * static_cast<int>(orders.size());
            EXPECT_TRUE(fromVideos == 0 || fromVideos == kVideoCoins) << fromVideos;
            EXPECT_GE(fromVideos, out.videosRewarded * kVideoCoins);
            EXPECT_LE(fromVideos, out.videosTried * kVideoCoins);
        }
    }
}

TEST_F(PowerCutShopTest, AConversionCutAtAnyWritePointChangesBothBalancesOrNeither) {
    test_support::PowerCutVfs vfs;
    struct CloseFirst {
        std::function<void()> close;
        ~CloseFirst() { close(); }
    } closeFirst{[this] { closeAll(); }};
    constexpr int kPrice = 50;  // the first offer: 1 heart for 50 coins
    const auto session = [&] {
        loadHome();
        ASSERT_TRUE(click("ShopButton"));
        seconds(0.6);
        ASSERT_TRUE(click("ShopTabHearts"));
        seconds(0.6);
        ASSERT_TRUE(click("HeartOfferItem0"));
        seconds(0.6);
    };
    const auto freshStart = [&] {
        closeAll();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(dir_ / ("prefs.sqlite" + std::string(suffix)));
        }
        openPrefs();
        acceptedBefore(kStartCoins, kStartHearts + 0);
        storeCoins(500);
        prefs_->save();
    };
    freshStart();
    const int setupPoints = vfs.writePoints();
    session();
    const int points = vfs.writePoints() - setupPoints;
    ASSERT_EQ(coins(), 500 - kPrice);
    ASSERT_EQ(hearts(), kStartHearts + 1);
    ASSERT_GT(points, 1);
    int converted = 0, kept = 0;
    for (int cut = 1; cut <= points; ++cut) {
        for (bool keepSome : {false, true}) {
            SCOPED_TRACE("cut at write point " + std::to_string(cut) + " of " +
                         std::to_string(points));
            freshStart();
            vfs.cutAt(vfs.writePoints() + cut);
            try {
                session();
            } catch (const engine::PrefsError&) {
            }
            closeAll();
            vfs.restore(keepSome, static_cast<std::uint32_t>(cut));
            openPrefs();
            const int c = coins(), h = hearts();
            const bool done = c == 500 - kPrice && h == kStartHearts + 1;
            const bool untouched = c == 500 && h == kStartHearts;
            EXPECT_TRUE(done || untouched) << c << " coins, " << h << " hearts";
            converted += done;
            kept += untouched;
        }
    }
    EXPECT_GT(kept, 0) << "some cuts came before the commit";
}

}  // namespace
}  // namespace menus_test
