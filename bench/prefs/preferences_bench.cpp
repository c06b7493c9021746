// One committed write to the preferences store (WAL, synchronous=NORMAL), and one read.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/preferences_store.h"
#include "tests/support/temp_folder.h"

namespace {

// Times single calls on a preferences store kept in a temporary folder. Each benchmark builds its
// own TempStore before the timed loop, so opening the database and writing the 30 starting
// integers are not measured. The destructor deletes the folder after the loop.
struct TempStore {
    std::filesystem::path dir;
    std::unique_ptr<engine::PreferencesStore> store;

    TempStore() {
        dir = pondrel_test::makeTempFolder("pondrel-bench");
        store = engine::PreferencesStore::open(dir / "prefs.db");
        for (int i = 0; i < 30; ++i) store->setInt("key-" + std::to_string(i), i);
    }
    ~TempStore() {
        // The store goes first, so that it no longer holds its database when the folder is
        // deleted.
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_SetInt(benchmark::State& state) {
    TempStore t;
    int value = 0;
    for (auto _ : state) t.store->setInt("BestScore", ++value);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetStringEncryptedBalance(benchmark::State& state) {
    TempStore t;
    const std::string values[2] = {"71HVQKCNdJabI5CR0t6OhA==", "P9mwhsLSOkmBeD24GBe3Wg=="};
    int i = 0;
    // The index runs 1, 0, 1, 0, so each write replaces the other string instead of repeating the
    // stored one.
    for (auto _ : state) t.store->setString("Coin", values[++i & 1]);
}
BENCHMARK(BM_SetStringEncryptedBalance)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    TempStore t;
    t.store->setInt("SkinId", 3);
    for (auto _ : state) benchmark::DoNotOptimize(t.store->getInt("SkinId", 0));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
