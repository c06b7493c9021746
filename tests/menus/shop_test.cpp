// The shop through the real home scene: the coin packs bought through the simulated store, the
// checks on purchase records, the recovery of purchases left owned, and the conversions.
#include <sqlite3.h>

#include <climits>

#include "engine/crypto/rsa_signature.h"
#include "engine/platform/simulated_ad_network.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/buy_coin_listener.h"
#include "game/ads/buy_coin_panel.h"
#include "game/ads/cafe_bazar_buy_coin.h"
#include "game/ads/shop_panel_fill.h"
#include "game/menus/storage_notice.h"
#include "menu_fixture.h"

namespace menus_test {
namespace {

// Drives the shop by button names and reads balances from the stored preferences, not from the
// labels. A test that also checks a label therefore compares two separate results of the same
// purchase.
class ShopTest : public MenuTest {
  protected:
    /// A later launch with `coins` stored, the shop open on the coin packs.
    void openShop(int coins = 10, int hearts = 7) {
        // The balances have to be stored before the home scene loads, so that the scene starts
        // with them.
        acceptedBefore(coins, hearts);
        loadHome();
        ASSERT_TRUE(click("ShopButton"));
        seconds(0.6);
    }
    game::CafeBazarBuyCoin& buyer() { return component<game::CafeBazarBuyCoin>("BuyCoinPanel"); }
    // std::stoi throws on text that is no number, so a damaged balance fails the test instead of
    // passing for 0. Tests that plant such text compare the raw preference instead.
    int coins() { return std::stoi(decrypted("Coin")); }
    // Hearts are stored under the key "Exilar"; tests that damage or block the heart balance have
    // to use that key.
    int hearts() { return std::stoi(decrypted("Exilar")); }
    /// Buys pack `index` on the sheet and lets the events arrive.
    void buy(int index, bool approve = true) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run. The pending check makes sure there is a purchase to answer before
        // the answer is given.
        ASSERT_TRUE(click("BuyCoinItem" + std::to_string(index)));
        ASSERT_TRUE(store_->pending().has_value());
        store_->answer(approve);
        step(2);
    }
    void showTab(const std::string& tab) {
        ASSERT_TRUE(click(tab));
        seconds(0.6);
    }
    // Holds one element, the raw JSON text of the credited orders, and not one element per order.
    // Element 0 is therefore an empty string before the first credit and ["SIM.1"] after it.
    std::vector<std::string> credited() {
        return {engine::PlayerPrefs::getString(game::CafeBazarBuyCoin::kCreditedOrdersKey, "")};
    }
    float contentHeight(const std::string& name) {
        return engine::rectTransformOf(object(name)).sizeDelta().y;
    }
};

// The growth is 50 plus one item size for each row begun: 5 models at 4 a row need 2 rows, so 50 +
// 2 x 150 = 350. No models still give the 50.
TEST(ShopContentTest, ContentGrowsByFiftyAndOneItemSizePerRow) {
    struct Case {
        std::size_t models;
        int perRow;
        float itemSize;
        float growth;
    };
    for (const Case& c : {Case{5, 4, 150, 350}, Case{4, 4, 150, 200}, Case{0, 4, 150, 50},
                          Case{3, 2, 200, 450}, Case{1, 2, 200, 250}}) {
        EXPECT_EQ(game::shopContentGrowth(c.models, c.perRow, c.itemSize), c.growth)
            << c.models << " models, " << c.perRow << " a row";
    }
}

// Buttons are numbered from 0, so a present item 3 and a missing item 4 prove exactly four packs.
// The videos tab is measured before and after it is shown, because its height stays 0 until then.
TEST_F(ShopTest, EachTabHasOneButtonPerModelAndContentTallEnough) {
    openShop();
    EXPECT_EQ(contentHeight("BuyCoinPanelContent"), 200) << "four packs: one row";
    EXPECT_NE(anyObject("BuyCoinItem3"), nullptr);
    EXPECT_EQ(anyObject("BuyCoinItem4"), nullptr);
    EXPECT_EQ(contentHeight("VideosPanelContent"), 0) << "a tab is filled when first shown";
    showTab("ShopTabVideos");
    EXPECT_EQ(contentHeight("VideosPanelContent"), 200) << "two videos: one row";
    showTab("ShopTabHearts");
    EXPECT_EQ(contentHeight("HeartsPanelContent"), 450) << "four offers: two rows of 200";
    EXPECT_NE(anyObject("HeartOfferItem3"), nullptr);
    EXPECT_EQ(component<engine::LocalizedTextBinding>("BuyCoinItem1Caption").key(),
              "shop_pack_250");
    EXPECT_EQ(component<game::BuyCoinListener>("BuyCoinItem2").coinModel.productId,
              "coin_pack_600");
}

// Follows one purchase to its end: the balance, the label, the consume call and the store's list
// of owned products. The last must be empty, since a pack left owned is handed over again at a
// later start.
TEST_F(ShopTest, AHundredCoinPackOverTenStoresAHundredAndTenAndIsConsumed) {
    openShop(10);
    buy(0);
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(text("BuyCoinText"), "110");
    EXPECT_EQ(store_->consumed(), std::vector<std::string>{"coin_pack_100"});
    EXPECT_TRUE(store_->ownedProducts().empty());
}

TEST_F(ShopTest, ACancelledPurchaseChangesNothing) {
    openShop(10);
    buy(1, false);
    EXPECT_EQ(coins(), 10);
    EXPECT_TRUE(store_->consumed().empty());
    // This text is what the buyer's failure path logs, so counting it counts the failures handled:
    // one for one cancelled sheet.
    EXPECT_EQ(logLines("fnglkjhl"), 1);
}

TEST_F(ShopTest, ThePackCreditedIsTheOneNamedInTheRecordNotTheOneClickedLast) {
    openShop(10);
    ASSERT_TRUE(click("BuyCoinItem0"));
    // Another pack clicked while the sheet is up: its purchase is refused by the store, and
    // the record that comes is still the first pack's.
    ASSERT_TRUE(click("BuyCoinItem3"));
    // The second click replaces this field even though the store refuses the purchase. Crediting
    // from it would hand out the wrong pack when the first pack's record arrives.
    EXPECT_EQ(buyer().buyCoinModel->productId, "coin_pack_1500");
    store_->answer(true);
    step(2);
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(store_->consumed(), std::vector<std::string>{"coin_pack_100"});
}

// The record is made by a function because the signing key belongs to the fixture and is not
// available when the table of cases is built.
struct ForgeCase {
    const char* name;
    std::function<engine::PurchaseRecord(const std::string& key)> record;
};

class ForgedRecordTest : public ShopTest, public ::testing::WithParamInterface<ForgeCase> {};

// A real purchase of the 100 pack and a forged record for the 1500 pack arrive together. The
// balance must end at 10 + 100 = 110, and anything more means the forged one was credited too.
TEST_P(ForgedRecordTest, ARecordThatDoesNotVerifyIsRefused) {
    openShop(10);
    ASSERT_TRUE(click("BuyCoinItem0"));
    store_->answer(true);  // genuinely owned, so a wrong consume would show
    store_->forge(GetParam().record(signingKey_));
    // Deliver the forged event only: the genuine one went first in the same queue, so
    // let both arrive and compare with a single genuine credit.
    step(2);
    EXPECT_EQ(coins(), 110) << "only the genuine record is credited";
    EXPECT_GE(logLines("signature does not verify"), 1);
    EXPECT_GE(logLines("fnglkjhl"), 1) << "failPaymnet runs for the forged record";
}

// The valid record that the cases below spoil in one way each. It names another pack and order
// than the purchase made in the test, so a wrong credit cannot hide behind the real one or be
// dropped as a duplicate.
engine::PurchaseRecord genuine(const std::string& key) {
    return engine::SimulatedStore::signedRecord(key, "F.1", "coin_pack_1500", 1, "t");
}

INSTANTIATE_TEST_SUITE_P(
    Forgeries, ForgedRecordTest,
    ::testing::Values(ForgeCase{"Unsigned",
                                [](const std::string& k) {
                                    auto r = genuine(k);
                                    r.signature.clear();
                                    return r;
                                }},
                      ForgeCase{"ProductChanged",
                                [](const std::string& k) {
                                    auto r = genuine(k);
                                    auto at = r.originalJson.find("coin_pack_1500");
                                    // Swaps the 14 characters of "coin_pack_1500" for another
                                    // pack's name while the signature still covers the old body,
                                    // so the two no longer match.
                                    r.originalJson.replace(at, 14, "coin_pack_600");
                                    return r;
                                }},
                      ForgeCase{"SignedByAnotherKey",
                                [](const std::string&) {
                                    // Body and signature agree with each other here; only the key
                                    // differs from the one the game checks against.
                                    return genuine(engine::generateRsaKeyPair(1392).privatePem);
                                }},
                      ForgeCase{"SignatureNotBase64",
                                [](const std::string& k) {
                                    auto r = genuine(k);
                                    // Text that cannot be decoded has to end as a refusal like any
                                    // other bad signature.
                                    r.signature = "***";
                                    return r;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// With no real purchase beside it, the counts can be exact: the balance does not move and the
// failure path runs once.
TEST_F(ShopTest, AForgedRecordAloneCreditsAndConsumesNothing) {
    openShop(10);
    auto r = genuine(engine::generateRsaKeyPair(1392).privatePem);
    store_->forge(r);
    step(2);
    EXPECT_EQ(coins(), 10);
    EXPECT_TRUE(store_->consumed().empty());
    EXPECT_EQ(logLines("fnglkjhl"), 1);
}

// The repeat is recognised by its order id, so the record rebuilt here has to carry the id the
// store gave the first purchase, SIM.1. With another id it would be a new order and the balance
// would reach 210.
TEST_F(ShopTest, ASuccessEventThatComesTwiceIsCreditedOnce) {
    openShop(10);
    buy(0);
    ASSERT_EQ(coins(), 110);
    // The same signed record once more.
    store_->forge(engine::SimulatedStore::signedRecord(signingKey_, "SIM.1", "coin_pack_100",
                                                       1'700'000'001'000, "token-1-coin_pack_100"));
    step(2);
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(store_->consumed().size(), 1u);
    // Compares the stored text itself, so the id must appear once and the JSON must be written
    // without spaces.
    EXPECT_EQ(credited()[0], "[\"SIM.1\"]");
}

TEST_F(ShopTest, APurchasePaidWhileTheShopWasClosedIsCreditedAtTheNextStart) {
    openShop(10);
    ASSERT_TRUE(click("BuyCoinItem1"));
    showTab("ShopTabHearts");  // the coin tab (and its buyer) is inactive now
    ASSERT_FALSE(active("BuyCoinPanel"));
    store_->answer(true);
    step(2);
    EXPECT_EQ(coins(), 10) << "nobody listened";
    EXPECT_EQ(store_->ownedProducts(), std::vector<std::string>{"coin_pack_250"});

    restart();
    EXPECT_EQ(coins(), 260) << "credited when the billing client started";
    EXPECT_EQ(text("BuyCoinText"), "260");
    EXPECT_EQ(store_->consumed(), std::vector<std::string>{"coin_pack_250"});
    // The second restart shows that the recovery does not repeat: crediting again would give 260 +
    // 250 = 510.
    restart();
    EXPECT_EQ(coins(), 260) << "once";
}

// Paying while another tab is shown leaves the pack owned but not credited. Buying it again then
// makes the store refuse, and that refusal has to lead the buyer to the purchase already owned.
TEST_F(ShopTest, AnAlreadyOwnedFailureCreditsTheOwnedPurchase) {
    openShop(10);
    ASSERT_TRUE(click("BuyCoinItem0"));
    showTab("ShopTabVideos");
    store_->answer(true);
    step(2);
    showTab("ShopTabCoins");
    // Coming back to the coin tab credits nothing by itself, so the credit below can only come
    // from the second click.
    ASSERT_EQ(coins(), 10);
    ASSERT_TRUE(click("BuyCoinItem0"));  // the store answers "already owned"
    step(2);
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(store_->consumed(), std::vector<std::string>{"coin_pack_100"});
}

TEST_F(ShopTest, AnUnreadableBalanceConsumesNothingAndIsCreditedLater) {
    openShop(10);
    ASSERT_TRUE(click("BuyCoinItem0"));
    // Damaged after the click and before the store answers, so the purchase is paid by the time
    // the balance turns out to be unreadable.
    engine::PlayerPrefs::setString("Coin", "not a cipher text");
    store_->answer(true);
    step(2);
    EXPECT_EQ(engine::PlayerPrefs::getString("Coin", ""), "not a cipher text");
    EXPECT_TRUE(store_->consumed().empty());
    EXPECT_EQ(store_->ownedProducts(), std::vector<std::string>{"coin_pack_100"});
    EXPECT_EQ(component<engine::LocalizedTextBinding>("txtResult").key(),
              "shop_purchase_not_credited")
        << "the player is told";

    // With a readable balance in place, the purchase still owned is credited on top of it: 5 + 100
    // = 105.
    storeCoins(5);
    restart();
    EXPECT_EQ(coins(), 105);
    EXPECT_EQ(store_->consumed(), std::vector<std::string>{"coin_pack_100"});
}

// Sets the type on a single pack and leaves the panel's own type alone; the purchase still reaches
// the store. The test after this one changes the panel's type instead, and that does stop it.
TEST_F(ShopTest, AGooglePlayPackIsBoughtThroughTheBazaarWhenThePanelSaysSo) {
    acceptedBefore();
    makeEngine();
    e().loadScene("Home");
    auto& panel = component<game::BuyCoinPanel>("BuyCoinPanel");
    // Changed between loading the scene and its first frame, which is why the test does not go
    // through openShop.
    panel.buyCoinModels[0].purcheType = game::Constant::InPurcheType::GOOGLE_PLAY;
    step(1);
    ASSERT_TRUE(click("ShopButton"));
    seconds(0.6);
    ASSERT_TRUE(click("BuyCoinItem0"));
    EXPECT_EQ(store_->pending(), std::optional<std::string>("coin_pack_100"));
}

TEST_F(ShopTest, AGooglePlayPanelOnlyWritesItsLogLine) {
    acceptedBefore();
    makeEngine();
    e().loadScene("Home");
    component<game::BuyCoinPanel>("BuyCoinPanel").inPurcheType =
        game::Constant::InPurcheType::GOOGLE_PLAY;
    step(1);
    ASSERT_TRUE(click("ShopButton"));
    seconds(0.6);
    ASSERT_TRUE(click("BuyCoinItem2"));
    EXPECT_FALSE(store_->pending().has_value());
    EXPECT_EQ(logLines("GooglePlay = coin_pack_600"), 1);
}

// The balance has room for 50 coins and the pack brings 100. The check has to come before the
// addition, because signed overflow is undefined in C++.
TEST_F(ShopTest, APackThatWouldTakeTheBalancePastIntIsRefusedLeftOwnedAndToldAndCreditedLater) {
    openShop(INT_MAX - 50);
    // Keeps the stored cipher text rather than the number, so the comparison shows that the entry
    // itself was left alone.
    const std::string before = engine::PlayerPrefs::getString("Coin", "");
    buy(0);
    EXPECT_EQ(engine::PlayerPrefs::getString("Coin", ""), before) << "no wrapped balance";
    // An id recorded without its coins would make the purchase look credited, and the later start
    // would skip it.
    EXPECT_EQ(credited()[0], "") << "no order recorded";
    EXPECT_TRUE(store_->consumed().empty());
    EXPECT_EQ(store_->ownedProducts(), std::vector<std::string>{"coin_pack_100"});
    EXPECT_EQ(component<engine::LocalizedTextBinding>("txtResult").key(),
              "shop_purchase_not_credited");
    // The dialog moves into place over time: its local y is 500 when closed and 0 once shown.
    seconds(0.6);
    EXPECT_NEAR(localY("ResultDialogPanel"), 0, 1e-3) << "the player is told";

    // The boundary itself is allowed: INT_MAX - 100 + 100 is exactly INT_MAX.
    storeCoins(INT_MAX - 100);  // exactly room for the pack
    restart();
    EXPECT_EQ(coins(), INT_MAX);
    EXPECT_EQ(store_->consumed(), std::vector<std::string>{"coin_pack_100"});
}

struct SignedCase {
    const char* name;
    const char* json;  ///< the signed body
};

class SignedButNotCreditedTest : public ShopTest,
                                 public ::testing::WithParamInterface<SignedCase> {};

// Signs each body with the key the game accepts, so the signature check passes and only the checks
// on the content can refuse the record.
TEST_P(SignedButNotCreditedTest, ACorrectlySignedRecordThatIsNoPackPurchaseIsNotCredited) {
    openShop(10);
    engine::PurchaseRecord r;
    r.originalJson = GetParam().json;
    // The field outside the signed body names a real pack. Code that trusted it instead of the
    // body would credit 100 coins and fail here.
    r.productId = "coin_pack_100";
    r.signature =
        engine::base64Encode(engine::rsaSha256Sign(signingKey_, engine::bytesOf(r.originalJson)));
    store_->forge(r);
    step(2);
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(credited()[0], "");
    EXPECT_TRUE(store_->consumed().empty());
    EXPECT_EQ(logLines("signature does not verify"), 0) << "it does verify";
    // rfind with position 0 tests for a prefix. "NotAPack" and "PackNameWithSuffix" have readable
    // bodies that name no known pack, so the log line is not expected of them; "BodyNotJson" has
    // "Not" further in and does expect it. Renaming a case can change what is checked.
    if (std::string(GetParam().name).rfind("Not", 0) != 0 &&
        std::string(GetParam().name) != "PackNameWithSuffix") {
        EXPECT_EQ(logLines("signature verifies but its body is not a readable purchase"), 1);
    }
}

// "coin_pack_1000" begins with "coin_pack_100", so matching a product by prefix would credit it.
INSTANTIATE_TEST_SUITE_P(
    Records, SignedButNotCreditedTest,
    ::testing::Values(SignedCase{"EmptyOrderId", R"({"orderId":"","productId":"coin_pack_100"})"},
                      SignedCase{"NoOrderId", R"({"productId":"coin_pack_100"})"},
                      SignedCase{"NumericOrderId", R"({"orderId":7,"productId":"coin_pack_100"})"},
                      SignedCase{"NotAPack", R"({"orderId":"X.1","productId":"heart_pack_3"})"},
                      SignedCase{"PackNameWithSuffix",
                                 R"({"orderId":"X.2","productId":"coin_pack_1000"})"},
                      SignedCase{"BodyNotJson", "orderId=X.3"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- coins into hearts

TEST_F(ShopTest, AConversionThatCostsExactlyTheBalanceLeavesNoCoins) {
    // The price equals the balance, so the comparison must accept equality: 50 - 50 leaves 0
    // coins, and 7 + 1 gives 8 hearts.
    openShop(50, 7);
    showTab("ShopTabHearts");
    ASSERT_TRUE(click("HeartOfferItem0"));  // 1 heart for 50 coins
    seconds(0.6);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(hearts(), 8);
    EXPECT_EQ(text("BuyCoinText"), "0") << "the coin label follows the conversion";
    EXPECT_EQ(text("txtHeart"), "8");
    EXPECT_EQ(component<engine::LocalizedTextBinding>("txtResult").key(), "shop_convert_success");
    EXPECT_NEAR(localY("ResultDialogPanel"), 0, 1e-3);
}

// The other side of that boundary: 129 coins against a price of 130.
TEST_F(ShopTest, OneCoinShortShowsTheFailureAndChangesNothing) {
    openShop(129, 7);
    showTab("ShopTabHearts");
    ASSERT_TRUE(click("HeartOfferItem1"));  // 3 hearts for 130 coins
    seconds(0.6);
    EXPECT_EQ(coins(), 129);
    EXPECT_EQ(hearts(), 7);
    EXPECT_EQ(component<engine::LocalizedTextBinding>("txtResult").key(),
              "shop_convert_not_enough");
    ASSERT_TRUE(click("ResultCloseButton"));
    seconds(0.6);
    EXPECT_NEAR(localY("ResultDialogPanel"), 500, 1e-3);
}

// The coins are debited first, so both balances have to be read and found valid before the debit.
TEST_F(ShopTest, AnUnreadableHeartBalanceStopsTheConversionBeforeAnyWrite) {
    openShop(500, 7);
    showTab("ShopTabHearts");
    engine::PlayerPrefs::setString("Exilar", "garbage");
    ASSERT_TRUE(click("HeartOfferItem0"));
    seconds(0.6);
    EXPECT_EQ(coins(), 500) << "no coins taken for hearts that cannot be added";
    EXPECT_EQ(engine::PlayerPrefs::getString("Exilar", ""), "garbage");
    EXPECT_EQ(component<engine::LocalizedTextBinding>("txtResult").key(), "shop_convert_failed");
}

/// Makes the store refuse every write of `key` from now on (as a full disk would), through a
/// trigger the store's next open would take for damage: dropped by the destructor.
class RefusedWrites {
  public:
    // Opens a second connection to the file the game is using, and so waits up to two seconds for
    // a lock. The trigger fires on updates only, so the key must already have a row. ABORT undoes
    // the failing statement but leaves the transaction open, and the game has to roll that back
    // itself.
    RefusedWrites(const std::filesystem::path& file, const std::string& key) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_busy_timeout(db_, 2000);
        const std::string sql =
            "CREATE TRIGGER refuse BEFORE UPDATE ON preferences WHEN "
            "new.key = '" +
            key + "' BEGIN SELECT RAISE(ABORT, 'disk full'); END";
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    // The tests hold the object in an inner block, so that the trigger is gone before they restart
    // the game or try again.
    ~RefusedWrites() {
        sqlite3_exec(db_, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A copy would drop the trigger and close the same handle a second time.
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

// Fails the second of the two writes, so the debit already made has to be undone as well: 500
// coins and not 450.
TEST_F(ShopTest, AConversionWhoseHeartWriteFailsKeepsBothBalancesAndItsLabelsAndSaysSo) {
    openShop(500, 7);
    showTab("ShopTabHearts");
    {
        // The coins are debited first; the failure comes after, inside the same transaction.
        RefusedWrites refused(dir_ / "prefs.sqlite", "Exilar");
        ASSERT_TRUE(click("HeartOfferItem0"));
        seconds(0.6);
    }
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(hearts(), 7);
    EXPECT_EQ(text("BuyCoinText"), "500") << "labels show only committed values";
    EXPECT_EQ(text("txtHeart"), "7");
    EXPECT_EQ(component<engine::LocalizedTextBinding>("txtResult").key(), "shop_convert_not_saved");
    EXPECT_EQ(component<game::StorageNotice>("StorageNotice").shownKey(), "storage_not_saved")
        << "the failed write is shown as such";
    // SQLite reports this when a rollback or commit finds no open transaction, so a count of 0
    // shows that the transaction was ended just once.
    EXPECT_EQ(logLines("no transaction is active"), 0);
    ASSERT_TRUE(click("ResultCloseButton"));
    seconds(0.6);
    ASSERT_TRUE(click("HeartOfferItem0"));
    seconds(0.6);
    // The retry also shows that the failed try left nothing open behind it: 500 - 50 = 450 coins
    // and 7 + 1 = 8 hearts.
    EXPECT_EQ(coins(), 450) << "the next try goes through";
    EXPECT_EQ(hearts(), 8);
}

TEST_F(ShopTest, APurchaseWhoseWriteFailsIsLeftOwnedToldAndCreditedAtTheNextStart) {
    openShop(10);
    {
        // Only the coin balance is blocked. The purchase has to stay owned, since consuming it
        // would leave nothing to credit at the restart.
        RefusedWrites refused(dir_ / "prefs.sqlite", "Coin");
        buy(0);
    }
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(store_->ownedProducts(), std::vector<std::string>{"coin_pack_100"});
    EXPECT_EQ(component<engine::LocalizedTextBinding>("txtResult").key(),
              "shop_purchase_not_credited");
    restart();
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(store_->consumed(), std::vector<std::string>{"coin_pack_100"});
}

TEST_F(ShopTest, AWriteRefusedDuringAGameIsShownOnThePlayScreen) {
    acceptedBefore();
    // Gives the key a row before the trigger exists; a first insert would not be refused.
    engine::PlayerPrefs::setInt("BestScore", 3);
    makeEngine();
    e().loadScene("Game");
    step(1);
    ASSERT_EQ(component<game::StorageNotice>("StorageNotice").shownKey(), "");
    {
        RefusedWrites refused(dir_ / "prefs.sqlite", "BestScore");
        // The caller gets the exception and the notice appears separately, on the next frame.
        EXPECT_THROW(engine::PlayerPrefs::setInt("BestScore", 40), engine::PrefsError);
    }
    step(1);
    EXPECT_EQ(component<game::StorageNotice>("StorageNotice").shownKey(), "storage_not_saved");
    EXPECT_TRUE(active("StorageNoticePanel"));
}

TEST_F(ShopTest, AVideoItemAsksForARewardedVideo) {
    openShop();
    showTab("ShopTabVideos");
    seconds(1.5);  // the network fills the video
    ASSERT_TRUE(click("VideoItem0"));
    step(2);
    // A cast to a reference throws std::bad_cast if the engine runs another network, so the test
    // cannot go on with a null pointer.
    auto& ads = dynamic_cast<engine::SimulatedAdNetwork&>(engine::adNetwork(e()));
    EXPECT_TRUE(ads.videoShowing());
}

}  // namespace
}  // namespace menus_test
