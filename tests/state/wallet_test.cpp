/*
 * Drives the coin and heart balances through the game's behaviours and checks what ends up in the
 * preferences store. A change decrypts the stored text, parses it as an int, applies the amount
 * and writes the result back encrypted, so a failure on the way leaves the old text in place.
 * Coins are kept under "Coin" and hearts under "Exilar"; AdsManager also shows the hearts in a
 * text label.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "game/state/ads_manager.h"
#include "game/state/coin_manager.h"
#include "game/state/heart_manager.h"
#include "state_fixture.h"

namespace state_test {
namespace {

using game::Cripto;

/// The wallet's behaviours on objects of a plain scene.
class WalletTest : public StateTest {
  protected:
    // The base SetUp must run first, because it creates the engine and opens the store. The scene
    // load then provides the Canvas that label() looks up and dereferences.
    void SetUp() override {
        StateTest::SetUp();
        engine_->registerScene("Plain", [](engine::Engine& e) {
            e.createObject("Canvas").addComponent<engine::Canvas>();
        });
        engine_->loadScene("Plain");
    }
    std::string decrypted(const char* key) { return Cripto::DecryptText(store().getString(key)); }
    void storeEncrypted(const char* key, const std::string& value) {
        store().setString(key, Cripto::EncryptText(value));
    }
    engine::RtlTextLabel& label(const char* name, const char* text) {
        engine::GameObject& o = engine_->createObject(name, &engine_->find("Canvas")->transform());
        auto& l = o.addComponent<engine::RtlTextLabel>();
        l.setText(text);
        return l;
    }
    game::CoinManager& coins() {
        return engine_->createObject("CoinManager").addComponent<game::CoinManager>();
    }
    game::AdsManager& adsManager() {
        engine::GameObject& o = engine_->createObject("AdsManager");
        o.addComponent<game::HeartManager>();
        return o.addComponent<game::AdsManager>();
    }
};

TEST_F(WalletTest, CoinsReadTenWhenAbsentAndEveryChangeIsStoredEncrypted) {
    game::CoinManager& c = coins();
    EXPECT_EQ(c.getAllCoin(), "10");
    EXPECT_FALSE(store().hasKey("Coin")) << "a read stores nothing";
    c.increaseCoin(5);
    EXPECT_EQ(decrypted("Coin"), "15");
    // The stored text is base64, where 24 characters stand for 16 bytes, so the length is not that
    // of the two digits in "15".
    EXPECT_EQ(store().getString("Coin").size(), 24u);
    c.decrieaseCoin(40);
    // 15 - 40 gives -25: spending is not stopped at zero.
    EXPECT_EQ(decrypted("Coin"), "-25");
    EXPECT_EQ(c.getAllCoin(), "-25");
}

TEST_F(WalletTest, HeartsReadZeroWhenAbsentAndGoBelowZero) {
    game::HeartManager& h = engine_->createObject("Hearts").addComponent<game::HeartManager>();
    EXPECT_EQ(h.getAllHeart(), 0);
    h.addHeart(1);
    EXPECT_EQ(decrypted("Exilar"), "1");
    h.decreaceOneHeart();
    h.decreaceOneHeart();
    EXPECT_EQ(decrypted("Exilar"), "-1");
    EXPECT_EQ(h.getAllHeart(), -1);
}

TEST_F(WalletTest, EveryReaderSeesTheLastWriteAtOnce) {
    game::HeartManager& a = engine_->createObject("A").addComponent<game::HeartManager>();
    game::HeartManager& b = engine_->createObject("B").addComponent<game::HeartManager>();
    a.addHeart(3);
    EXPECT_EQ(b.getAllHeart(), 3);
    storeEncrypted("Exilar", "8");
    EXPECT_EQ(a.getAllHeart(), 8);
    reopen();
    // reopen() replaces the store object, yet the same behaviour reads the right value, so a
    // behaviour must not hold on to a store across calls.
    EXPECT_EQ(b.getAllHeart(), 8) << "the balance survives a restart";
}

TEST_F(WalletTest, AnUnreadableBalanceEndsTheChangeBeforeItStores) {
    struct Case {
        const char* stored;
    };
    const Case cases[] = {{"not base64 at all"}, {"AAAAAAAAAAAAAAAAAAAAAA=="}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setString("Coin", c.stored);
        store().setString("Exilar", c.stored);
        game::CoinManager& coin = coins();
        game::HeartManager& h = engine_->createObject("H").addComponent<game::HeartManager>();
        EXPECT_ANY_THROW(coin.increaseCoin(5));
        EXPECT_ANY_THROW(h.addHeart(1));
        // The raw text is compared because it cannot be decrypted. Both balances must be exactly
        // as they were before the failed changes.
        EXPECT_EQ(store().getString("Coin"), c.stored);
        EXPECT_EQ(store().getString("Exilar"), c.stored);
    }
    // A value that decrypts but is not a number.
    storeEncrypted("Exilar", "seven");
    game::HeartManager& h = engine_->createObject("H2").addComponent<game::HeartManager>();
    // Here decryption succeeds and parsing fails, so the exception type is fixed, whereas the
    // cases above only require that something is thrown.
    EXPECT_THROW(h.addHeart(1), std::invalid_argument);
    EXPECT_EQ(decrypted("Exilar"), "seven");
}

TEST_F(WalletTest, ABalanceThatWouldLeaveTheRangeOfIntIsRefused) {
    storeEncrypted("Coin", "2147483647");
    EXPECT_THROW(coins().increaseCoin(1), std::invalid_argument);
    EXPECT_EQ(decrypted("Coin"), "2147483647");
}

TEST_F(WalletTest, TheLastSumInsideIntIsStoredAndTheFirstOutsideIsRefused) {
    storeEncrypted("Coin", "2147483642");  // INT_MAX - 5
    coins().increaseCoin(5);
    EXPECT_EQ(decrypted("Coin"), "2147483647");
    // The accepted change has just stored the maximum, so the starting value is put back. Adding 6
    // would give 2147483648, one more than an int holds.
    storeEncrypted("Coin", "2147483642");
    const std::string before = store().getString("Coin");
    EXPECT_THROW(coins().increaseCoin(6), std::invalid_argument);
    EXPECT_EQ(store().getString("Coin"), before) << "nothing written";
    // The lower end works the same way: one step down reaches the smallest int and is stored, and
    // the next step is refused.
    storeEncrypted("Exilar", "-2147483647");
    engine_->createObject("H").addComponent<game::HeartManager>().decreaceOneHeart();
    EXPECT_EQ(decrypted("Exilar"), "-2147483648");
    EXPECT_THROW(engine_->createObject("H2").addComponent<game::HeartManager>().decreaceOneHeart(),
                 std::invalid_argument);
}

TEST_F(WalletTest, ABalanceWithAnythingAfterItsDigitsIsRefusedAndChangesNothing) {
    // Parsing must use up the whole text. A parser that stops at the first odd character would
    // read "12abc" as 12 and then overwrite the entry with 13.
    for (const char* text : {"12abc", "12 ", "1.5", "", "+", "-"}) {
        SCOPED_TRACE(std::string("'") + text + "'");
        storeEncrypted("Coin", text);
        const std::string before = store().getString("Coin");
        EXPECT_THROW(coins().increaseCoin(1), std::invalid_argument);
        // The static read applies the same rule without needing a manager object.
        EXPECT_THROW(game::CoinManager::storedBalance(), std::invalid_argument);
        EXPECT_EQ(store().getString("Coin"), before);
    }
}

TEST_F(WalletTest, AnUnreadableHeartBalanceShowsAsUnknownAndDoesNotThrow) {
    store().setString("Exilar", "not a cipher text");
    // The label starts as "7", so finding "?" proves that initHeart wrote to it instead of leaving
    // an outdated number on screen.
    auto& heart = label("txtHeart", "7");
    EXPECT_NO_THROW(adsManager().initHeart());
    EXPECT_EQ(heart.text(), "?");
}

TEST_F(WalletTest, AdsManagerRefreshesTheHeartLabelInTheSameCall) {
    storeEncrypted("Exilar", "7");
    auto& heart = label("txtHeart", "7");
    game::AdsManager& ads = adsManager();
    // No frame is stepped between the change and the check, so the label has to be written inside
    // the call: 7 + 2 = 9, then 8.
    ads.addHeart(2);
    EXPECT_EQ(decrypted("Exilar"), "9");
    EXPECT_EQ(heart.text(), "9");
    ads.decreaseHeart();
    EXPECT_EQ(heart.text(), "8");
}

TEST_F(WalletTest, AMissingHeartLabelIsSkippedSilently) {
    game::AdsManager& ads = adsManager();
    ads.addHeart(1);
    ads.initHeart();
    EXPECT_EQ(decrypted("Exilar"), "1");
    // Two cases are covered: first no object of that name exists, then one exists without a label
    // component. Neither may throw or touch the balance.
    engine_->createObject("txtHeart");  // no label on it
    ads.initHeart();
    EXPECT_EQ(decrypted("Exilar"), "1");
}

TEST_F(WalletTest, CoinChangesLeaveTheCoinLabelAlone) {
    auto& coinLabel = label("BuyCoinText", "10");
    game::CoinManager& c = coins();
    c.increaseCoin(5);
    c.decrieaseCoin(2);
    EXPECT_EQ(coinLabel.text(), "10");
    // An absent balance counts as 10, so 10 + 5 - 2 = 13 is stored while the label keeps its old
    // text.
    EXPECT_EQ(decrypted("Coin"), "13");
}

TEST_F(WalletTest, TheCoinServiceSurvivesSceneLoadsAndExistsOnce) {
    coins();
    engine_->loadScene("Plain");
    ASSERT_NE(engine_->find("CoinManager"), nullptr);
    // The service moves its object into the persistent scene, which is why loading a scene again
    // does not destroy it.
    EXPECT_EQ(engine_->find("CoinManager")->scene(), &engine_->persistentScene());
    coins();  // a second one, made by a later scene
    int n = 0;
    for (auto& root : engine_->persistentScene().roots()) n += root->name() == "CoinManager";
    EXPECT_EQ(n, 1);
    // The duplicate never joins the persistent scene, but its object may last until a frame has
    // run, so all objects are counted only after this step.
    engine_->stepFrames(1);
    n = 0;
    engine_->forEachObject([&](engine::GameObject& o) {
        n += o.name() == "CoinManager";
        return true;
    });
    EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace state_test
