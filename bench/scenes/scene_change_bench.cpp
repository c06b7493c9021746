// The frames a player sees around scene changes: a headless run splash -> game -> splash with
// the game's systems as the app installs them, sound included (the null output advances the
// play scene's music as a device would), timing every frame (ms counters; "time" is the
// whole paced run). A scene
// change's own work (building the scene, loading its sounds and music) is the frame that loads it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences_store.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/scene_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct RunTimes {
    double toGame = 0;          ///< the frame that loads the play scene
    double toSplash = 0;        ///< the frame that loads the splash again
    double longestPlay = 0;     ///< the longest frame inside the play scene after its first
    double longest = 0;         ///< the longest frame of the run after the first splash frame
    bool musicPlaying = false;  ///< a sound (the music) plays at the end of the play scene
};

RunTimes runOnce(const std::filesystem::path& dir) {
    auto store = engine::PreferencesStore::open(dir / "prefs.sqlite");
    engine::PlayerPrefs::bind(store.get());
    RunTimes t;
    {
        engine::Engine e(7);
        game::installGameSystems(e);
        game::registerScenes(e);
        constexpr double kDt = 1.0 / 60;
        // Frames are paced at 60 per second as on a screen, so work the game hands to other
        // threads has the time it would have there.
        auto next = Clock::now();
        auto frame = [&] {
            std::this_thread::sleep_until(next);
            const auto start = Clock::now();
            next = start + std::chrono::microseconds(16667);
            e.frame(kDt);
            return millisecondsSince(start);
        };
        e.loadScene("Splash");
        frame();  // the run's start: fonts and the first scene
        for (int i = 0; i < 30; ++i) t.longest = std::max(t.longest, frame());

        std::this_thread::sleep_until(next);
        auto start = Clock::now();
        next = start + std::chrono::microseconds(16667);
        e.loadScene("Game");
        e.frame(kDt);
        t.toGame = millisecondsSince(start);
        for (int i = 0; i < 120; ++i) t.longestPlay = std::max(t.longestPlay, frame());
        t.musicPlaying = e.system<engine::AudioEngineSystem>().audio().playingCount() > 0;

        std::this_thread::sleep_until(next);
        start = Clock::now();
        next = start + std::chrono::microseconds(16667);
        e.loadScene("Splash");
        e.frame(kDt);
        t.toSplash = millisecondsSince(start);
        for (int i = 0; i < 30; ++i) t.longest = std::max(t.longest, frame());
        t.longest = std::max({t.longest, t.toGame, t.toSplash, t.longestPlay});
    }
    engine::PlayerPrefs::bind(nullptr);
    return t;
}

void BM_SceneChangeRun(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pondrel-scenes-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    RunTimes worst;
    double toGame = 0, toSplash = 0, music = 0;
    for (auto _ : state) {
        RunTimes t = runOnce(pattern);
        toGame += t.toGame;
        toSplash += t.toSplash;
        music += t.musicPlaying ? 1 : 0;
        worst.toGame = std::max(worst.toGame, t.toGame);
        worst.longestPlay = std::max(worst.longestPlay, t.longestPlay);
        worst.longest = std::max(worst.longest, t.longest);
    }
    std::filesystem::remove_all(pattern);
    const double n = static_cast<double>(state.iterations());
    state.counters["to_game_ms"] = toGame / n;
    state.counters["to_splash_ms"] = toSplash / n;
    state.counters["worst_to_game_ms"] = worst.toGame;
    state.counters["worst_play_frame_ms"] = worst.longestPlay;
    state.counters["longest_frame_ms"] = worst.longest;
    state.counters["music_playing"] = music / n;
}
BENCHMARK(BM_SceneChangeRun)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
