/*
 * Plays a fixed series of wallet changes on a file layer that can cut the power, then checks what
 * a restart finds. A clean run first counts the write points; the series is then repeated on a new
 * file for every point, once losing all unsynced changes and once keeping some. After each cut the
 * balances must equal the last acknowledged state or the one in flight.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/prefs/preferences_store.h"
#include "game/state/coin_manager.h"
#include "game/state/heart_manager.h"
#include "power_cut_vfs.h"
#include "state_fixture.h"

namespace state_test {
namespace {

using test_support::PowerCutVfs;

// Decrypted texts. An empty optional means that the key is absent, which is not equal to a stored
// "0".
struct Balances {
    std::optional<std::string> coins, hearts;
    bool operator==(const Balances&) const = default;
};

/// A play session's wallet changes through the real behaviours, with what each acknowledged
/// change left and the change in flight.
struct WalletSession {
    engine::Engine& engine;
    Balances acknowledged;
    std::optional<Balances> inFlight;

    // The order matters: if the action throws, acknowledged still holds the state before it and
    // inFlight the state it was heading for.
    void change(const std::function<void()>& action, Balances after) {
        inFlight = after;
        action();
        acknowledged = after;
        inFlight.reset();
    }
    void run() {
        engine::GameObject& o = engine.createObject("Wallet");
        auto& coins = o.addComponent<game::CoinManager>();
        auto& hearts = o.addComponent<game::HeartManager>();
        // Coins count from 10 when absent and hearts from 0: 10 + 10 = 20 and 20 - 15 = 5; 7 - 1 =
        // 6 and 6 + 1 = 7. Coins stay absent until their first change.
        change([&] { hearts.addHeart(7); }, {std::nullopt, "7"});
        change([&] { coins.increaseCoin(10); }, {"20", "7"});
        change([&] { hearts.decreaceOneHeart(); }, {"20", "6"});
        change([&] { coins.decrieaseCoin(15); }, {"5", "6"});
        change([&] { hearts.addHeart(1); }, {"5", "7"});
    }
};

Balances read(engine::PreferencesStore& store) {
    Balances b;
    if (auto v = store.findString("Coin")) b.coins = game::Cripto::DecryptText(*v);
    if (auto v = store.findString("Exilar")) b.hearts = game::Cripto::DecryptText(*v);
    return b;
}

class WalletPowerCutTest : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        engine_->registerScene("Plain", [](engine::Engine&) {});
        engine_->loadScene("Plain");
        // The fixture's own store stays out of the file layer under test.
        engine::PlayerPrefs::bind(nullptr);
    }
};

TEST_F(WalletPowerCutTest, NoAcknowledgedChangeOfTheBalancesIsLostAtAnyWritePoint) {
    // Must exist before the stores below are opened, because it takes over as the default file
    // layer.
    PowerCutVfs vfs;
    int points = 0;
    {
        auto store = engine::PreferencesStore::open(dir_ / "clean.sqlite");
        engine::PlayerPrefs::bind(store.get());
        WalletSession clean{*engine_};
        clean.run();
        engine::PlayerPrefs::bind(nullptr);
        // Closed before counting, so that writes made on closing count too; restore then sets the
        // counter back to zero.
        store.reset();
        points = vfs.writePoints();
        vfs.restore(false, 0);
    }
    // Guards the loop: with no points counted it would pass without testing anything.
    ASSERT_GT(points, 5);

    for (int cut = 1; cut <= points; ++cut) {
        for (bool keepSome : {false, true}) {
            SCOPED_TRACE("cut at write point " + std::to_string(cut) +
                         (keepSome ? " (some kept)" : ""));
            auto path =
                dir_ / ("cut-" + std::to_string(cut) + (keepSome ? "-some" : "") + ".sqlite");
            WalletSession session{*engine_};
            {
                auto store = engine::PreferencesStore::open(path);
                engine::PlayerPrefs::bind(store.get());
                vfs.cutAt(cut);
                // An error from the store is accepted only when the cut caused it.
                try {
                    session.run();
                } catch (const engine::PrefsError&) {
                    EXPECT_TRUE(vfs.cut());
                }
                engine::PlayerPrefs::bind(nullptr);
            }
            // The store closed while the cut was in force, so nothing it tried to write on closing
            // survived. The seed makes the choice of kept changes repeatable.
            vfs.restore(keepSome, static_cast<std::uint32_t>(cut));
            auto store = engine::PreferencesStore::open(path);
            engine::PlayerPrefs::bind(store.get());  // the cipher reads its passphrase there
            Balances found = read(*store);
            engine::PlayerPrefs::bind(nullptr);
            // The change in flight may have become durable just before the call could return. An
            // older state, or a mix of two, fails.
            EXPECT_TRUE(found == session.acknowledged ||
                        (session.inFlight && found == *session.inFlight))
                << "found coins " << found.coins.value_or("-") << ", hearts "
                << found.hearts.value_or("-") << "; acknowledged coins "
                << session.acknowledged.coins.value_or("-") << ", hearts "
                << session.acknowledged.hearts.value_or("-");
        }
    }
}

}  // namespace
}  // namespace state_test
