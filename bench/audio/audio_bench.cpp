#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/data/data_file.h"
#include "game/audio/generated_sounds.h"
#include "game/music/composed_music.h"

namespace {

// Everything the game makes at start: every effect slot once plus the explosion (goal < 50 ms).
void BM_AllEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (std::string_view slot : game::kSoundSlots) {
            // The menu music is skipped here and timed by BM_MenuMusic instead.
            if (slot != "menuMusic") benchmark::DoNotOptimize(game::makeSound(slot));
        }
        benchmark::DoNotOptimize(game::explosion(0));
    }
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

void BM_MenuMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::menuMusic());
}
BENCHMARK(BM_MenuMusic)->Unit(benchmark::kMillisecond);

void BM_GameMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::gameMusic());
}
BENCHMARK(BM_GameMusic)->Unit(benchmark::kMillisecond);

// One device buffer (1024 frames at 48 kHz) with N sources playing: the audio thread's work.
void BM_MixBuffer(benchmark::State& state) {
    engine::AudioSystem system;
    // Declared after system, so the sources are destroyed first, while the system they were built
    // on still exists.
    std::vector<std::unique_ptr<engine::AudioSource>> sources;
    engine::AudioClip clip = game::explosion(0);
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(std::make_unique<engine::AudioSource>(system));
        sources.back()->setClip(clip);
        // Looping keeps the sources sounding however many iterations run; a clip that ended would
        // leave less to mix.
        sources.back()->setLoop(true);
        sources.back()->play();
    }
    // Two channels of 1024 frames make 2048 floats.
    std::vector<float> buffer(2048);
    for (auto _ : state) {
        system.renderMix(buffer, 48000);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);

// The same samples kept as 16 bits.
engine::AudioClip kept(const engine::AudioClip& streamed) {
    std::vector<std::int16_t> pcm(streamed.frameCount() * 2);
    streamed.stream()->open(0)->read(pcm);
    return engine::AudioClip::fromPcm16(streamed.name(), std::move(pcm), 2, streamed.sampleRate());
}

// One device buffer (1024 frames at 48 kHz) of both music loops, the menu's silenced by its
// group as under the play scene: streamed (Arg 1, as the game plays them) or kept as 16-bit
// samples (Arg 0). The audio thread's music work.
void BM_MusicBuffer(benchmark::State& state) {
    engine::AudioSystem system;
    system.mixer().addGroup("MenuMusic", "Music", 0);
    std::vector<std::unique_ptr<engine::AudioSource>> sources;
    for (const engine::AudioClip& music : {game::menuMusic(), game::gameMusic()}) {
        auto& source = *sources.emplace_back(std::make_unique<engine::AudioSource>(system));
        source.setClip(state.range(0) == 1 ? music : kept(music));
        source.setGroup(sources.size() == 1 ? "MenuMusic" : "Music");
        source.setLoop(true);
        source.play();
    }
    std::vector<float> buffer(2048);
    for (auto _ : state) {
        system.renderMix(buffer, 48000);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MusicBuffer)->Arg(0)->Arg(1);

// The per-frame main-thread cost with many registered sources.
void BM_UpdateFrame(benchmark::State& state) {
    engine::AudioSystem system;
    std::vector<std::unique_ptr<engine::AudioSource>> sources;
    engine::AudioClip clip = game::click(0);
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(std::make_unique<engine::AudioSource>(system));
        sources.back()->setClip(clip);
        sources.back()->setLoop(true);
        sources.back()->play();
    }
    for (auto _ : state) system.update(1.0 / 60);
}
BENCHMARK(BM_UpdateFrame)->Arg(16)->Arg(256);

}  // namespace
