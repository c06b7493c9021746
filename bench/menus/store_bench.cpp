// What a purchase costs the game beside what loading the home scene costs: checking a
// record's signature against the store key, the credit's synced transaction, and a full
// build and first frame of the home scene, in one run.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/crypto/rsa_signature.h"
#include "engine/platform/platform_hub.h"
#include "engine/platform/simulated_store.h"
#include "engine/prefs/player_prefs.h"
#include "game/ads/cafe_bazar_buy_coin.h"
#include "game/config/game_settings.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/scene_registry.h"
#include "game/state/cripto.h"
#include "tests/support/temp_folder.h"

namespace {

// State shared by the benchmarks below. The default member initialisers load settings and key
// before the constructor body runs, so the body can already read settings.cipherSalt.
struct Environment {
    std::filesystem::path dir;
    std::unique_ptr<engine::PreferencesStore> store;
    game::GameSettings settings = game::GameSettings::load(game::GameSettings::defaultPath());
    std::string key = engine::SimulatedStore::developmentSigningKey();

    Environment() {
        engine::Log::setStderrEnabled(false);
        dir = pondrel_test::makeTempFolder("pondrel-bench");
        store = engine::PreferencesStore::open(dir / "prefs.db");
        engine::PlayerPrefs::bind(store.get());
        game::Cripto::configureSalt(settings.cipherSalt);
        // Puts the key directory inside the temporary folder, so the destructor removes it along
        // with the database.
        game::Cripto::configureKeyDirectory(dir / "keys");
    }
    // Unbinds before closing the store, and closes it before deleting its folder, so nothing
    // points at a dead store or holds a deleted file open.
    ~Environment() {
        engine::PlayerPrefs::bind(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

// Built on first use, then the same instance for every benchmark until the program exits.
Environment& env() {
    static Environment e;
    return e;
}

void BM_VerifyPurchaseRecord(benchmark::State& state) {
    // Signed once outside the loop, so the cost of signing stays out of the result.
    auto record = engine::SimulatedStore::signedRecord(env().key, "B.1", "coin_pack_100", 1, "t");
    for (auto _ : state) {
        auto v = game::CafeBazarBuyCoin::verify(record, env().settings.storePublicKey);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_VerifyPurchaseRecord);

void BM_CreditTransaction(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::transaction([&] {
            // Encryption happens inside the transaction and is part of the measured time. The
            // counter changes both values in each pass: the first writes coin text 1 and order
            // B.1, the second 2 and B.2.
            engine::PlayerPrefs::setString("Coin", game::Cripto::EncryptText(std::to_string(++i)));
            engine::PlayerPrefs::setString("CreditedOrders", "[\"B." + std::to_string(i) + "\"]");
        });
    }
}
BENCHMARK(BM_CreditTransaction);

void BM_HomeSceneLoad(benchmark::State& state) {
    // The hub keeps plain pointers to services and store, so both are declared outside the loop
    // and outlive each engine.
    engine::RecordingPlatformServices services;
    engine::SimulatedStore store(env().key);
    for (auto _ : state) {
        // A new engine per iteration means system setup, scene registration and the engine's
        // destruction at the end of the body are timed along with the load and first frame.
        engine::Engine e(1);
        auto& hub = e.system<engine::PlatformHub>();
        hub.services = &services;
        hub.billing = &store;
        game::SystemsSetup setup;
        setup.settings = &env().settings;
        game::installGameSystems(e, setup);
        game::registerScenes(e);
        e.loadScene("Home");
        e.stepFrames(1);
    }
}
BENCHMARK(BM_HomeSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
