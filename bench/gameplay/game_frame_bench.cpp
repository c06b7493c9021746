// Full headless frames of the play scene with N live enemies chasing the player and 100 bullets
// in flight (physics and contacts, enemies, the joystick's routine, the score timer, a panel
// tween, no rendering), against the same frames without the play scene's effects and off-screen
// markers, and against the physics phase alone of the same frames. The frame benchmarks count
// the heap allocations of a frame (`allocs`, on the main thread); BM_SteadyFrame is the frame
// with nothing made or destroyed, which should allocate nothing.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "alloc_count.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/particle_effect.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/render/ui_frame_bridge.h"
#include "engine/routine/timer_system.h"
#include "engine/ui/event_system.h"
#include "game/audio/game_music_player.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/enemy_crowd.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_feedback.h"
#include "game/gameplay/game_over_panel_manager.h"
#include "game/gameplay/offscreen_markers.h"
#include "game/gameplay/player.h"
#include "game/gameplay/score_managment.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/scene_registry.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kBullets = 100;
/// Enemies converge on the player; every this many frames they are spread out again.
constexpr int kScatterFrames = 240;
/// Every benchmark runs the same frames, five of those cycles from the same seed, so that two
/// of them compare like with like (a run stopped mid-cycle would catch the crowd bunched up or
/// spread out).
constexpr int kMeasuredFrames = 5 * kScatterFrames;

/// What the harness does besides walking the player: the fight keeps 100 bullets in flight and
/// tops the enemies up to N; a steady frame only chases (no shots, no spawns after the first
/// N, the score's one-second clock stopped so that no text changes and no wave banner pops) and
/// builds the UI's draw list as a window's frame does.
enum class Harness { Fight, Steady };

class PlayScene {
  public:
    explicit PlayScene(int enemies, bool effects = true, Harness harness = Harness::Fight)
        : target_(enemies), harness_(harness) {
        dir_ = pondrel_test::makeTempFolder("pondrel-bench");
        engine::Log::setStderrEnabled(false);
        store_ = engine::PreferencesStore::open(dir_ / "prefs.sqlite");
        engine::PlayerPrefs::bind(store_.get());
        engine_ = std::make_unique<engine::Engine>(17);
        game::installGameSystems(*engine_);
        // Headless, as the fight benchmarks always ran: the UI is laid out but not drawn.
        engine_->system<engine::EventSystem>().setBuildDrawListEachFrame(false);
        if (harness == Harness::Steady) drawLikeAWindow();
        game::registerScenes(*engine_, renderer_.get());
        engine_->loadScene("Game");
        engine_->stepFrames(1);

        controller_ = engine_->find("GameController")->getComponent<game::GameController>();
        player_ = engine_->find("Player");
        gun_ = player_->getComponent<game::Player>();
        gun_->bulletAmmont = 1 << 30;
        // The player cannot be caught: the game goes on however close the enemies come.
        for (auto* c : player_->getComponentsInChildren<engine::Collider>()) c->setEnabled(false);
        panel_ = engine_->find("GameOverPanel")->getComponent<game::GameOverPanelManager>();
        physics_ = engine_->findSystem<engine::PhysicsSystem>();
        if (!effects) {
            engine_->find("OffscreenMarkers")
                ->getComponent<game::OffscreenMarkers>()
                ->setEnabled(false);
            engine_->find("GameFeedback")->setActive(false);
        }

        engine::GameObject* pad = engine_->find("Pad");
        engine::Vec3 rest = pad->transform().position();
        touch_ = {rest.x, rest.y};
        engine_->system<engine::EventSystem>().pushPointer(
            {engine::PointerPhase::Down, 0, touch_.x, touch_.y});
        topUp();
        engine_->stepFrames(2);
    }

    ~PlayScene() {
        engine_.reset();
        engine::PlayerPrefs::bind(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    engine::Engine& engine() { return *engine_; }

    /// The window's drawing on a renderer that draws nothing: the UI's draw list built, handed
    /// to the render system with the particles, and frames that change nothing left out.
    void drawLikeAWindow() {
        auto& ui = engine_->system<engine::EventSystem>();
        ui.setBuildDrawListEachFrame(true);
        renderer_ = engine::createNullRenderer();
        engine::SceneRenderSettings settings;
        settings.skipUnchangedFrames = true;
        auto& render = engine_->installSystem<engine::RenderSystem>(*engine_, *renderer_, settings);
        auto* particles = &engine_->system<engine::ParticleWorld>();
        render.addContributor([particles](engine::RenderFrame& f) { particles->contribute(f); });
        auto bridge = std::make_shared<engine::UiFrameBridge>(*renderer_);
        render.addContributor(
            [bridge, &ui](engine::RenderFrame& f) { bridge->translate(ui.drawList(), f); });
    }
    engine::PhysicsSystem& physics() { return *physics_; }

    /// The player's input and the harness's refills for one frame: a drag that walks the player
    /// in a circle, bullets fired up to 100 in flight, enemies spawned up to N chasing.
    void input() {
        angle_ += 0.05f;
        engine::Vec2 to = touch_ + engine::Vec2{std::cos(angle_), std::sin(angle_)} * 80.0f;
        engine_->system<engine::EventSystem>().pushPointer(
            {engine::PointerPhase::Drag, 0, to.x, to.y});
        topUp();
        // The fight's panel tween; a steady frame starts none.
        if (++frame_ % 30 == 0 && harness_ == Harness::Fight) panel_->hideGameOverPanel();
    }

    void topUp() {
        if (harness_ == Harness::Steady && frame_ > 0) return;
        if (frame_ % 15 == 0) topUpEnemies();
        if (harness_ == Harness::Steady) return;
        // Counted without collecting them: the harness itself allocates nothing a frame.
        int flying = 0;
        engine_->forEachWithTag("Bullet", [&flying](engine::GameObject&) {
            ++flying;
            return true;
        });
        for (int i = flying; i < kBullets; ++i) {
            gun_->Fire();
            ++shots_;
            player_->transform().setRotation(player_->transform().rotation() *
                                             engine::Quat::euler(0, 7, 0));
        }
    }

    void topUpEnemies() {
        // The chasing enemies are the crowd's members (those spawned by the last top-up have
        // started by now).
        int live = static_cast<int>(engine_->system<game::EnemyCrowd>().size());
        if (live < target_) controller_->initEnemies(target_ - live, -1);
    }

    /// Stops the score's one-second clock: the HUD's texts stay as they are.
    void stopScoreClock() {
        engine::cancelInvoke(*engine_->find("GameController")->getComponent<game::ScoreManagment>(),
                             game::ScoreManagment::kTimerName);
    }

    bool scatterDue() const { return frame_ % kScatterFrames == 0; }
    void scatter() {
        engine::Random& r = engine_->random();
        engine::Vec3 p = player_->transform().position();
        for (engine::GameObject* o : engine_->findAllWithTag("Enemy")) {
            engine::Vec3 at;
            do {
                at = {r.range(-controller_->guidX, controller_->guidX), 0,
                      r.range(-controller_->guidZ, controller_->guidZ)};
            } while (engine::distance(at, p) <= 30);
            o->transform().setPosition(at);
        }
    }

    int enemyCount() { return static_cast<int>(engine_->findAllWithTag("Enemy").size()); }
    /// Bullets fired and enemies killed so far: the same from run to run of one seed.
    std::int64_t shots() const { return shots_; }
    int kills() const {
        game::GameFeedback* fx = game::gameFeedback(*engine_);
        return fx ? fx->kills() : 0;
    }

  private:
    int target_;
    Harness harness_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::PreferencesStore> store_;
    std::unique_ptr<engine::Renderer> renderer_;  ///< outlives the engine that draws with it
    std::unique_ptr<engine::Engine> engine_;
    game::GameController* controller_ = nullptr;
    engine::GameObject* player_ = nullptr;
    game::Player* gun_ = nullptr;
    game::GameOverPanelManager* panel_ = nullptr;
    engine::PhysicsSystem* physics_ = nullptr;
    engine::Vec2 touch_{};
    float angle_ = 0;
    std::int64_t frame_ = 0;
    std::int64_t shots_ = 0;
};

/// Frames a steady run makes before it is measured: the crowd has gathered, every buffer has
/// grown to its size.
constexpr int kSteadyWarmUpFrames = kScatterFrames + 1;

void gameFrames(benchmark::State& state, bool effects, Harness harness = Harness::Fight) {
    PlayScene scene(static_cast<int>(state.range(0)), effects, harness);
    // Inside the frame, where a player's touches and taps arrive.
    scene.engine().addPhaseHook(engine::FramePhase::Input, [&scene] { scene.input(); });
    auto scatterIfDue = [&scene] {
        if (scene.scatterDue()) scene.scatter();
    };
    if (harness == Harness::Steady) {
        scene.stopScoreClock();
        for (int i = 0; i < kSteadyWarmUpFrames; ++i) {
            scene.engine().frame(engine::Engine::kFixedDelta);
            scatterIfDue();
        }
        // The game's music starts in the first frame after its loop is rendered (on another
        // thread), making its source then: a one-off that belongs before the measured frames.
        auto* music = scene.engine().find("GameMusic")->getComponent<game::GameMusicPlayer>();
        while (music && !music->started()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            scene.engine().frame(engine::Engine::kFixedDelta);
            scatterIfDue();
        }
    }
    std::int64_t allocations = 0;
    const int killsBefore = scene.kills();
    for (auto _ : state) {
        bench_alloc::start();
        scene.engine().frame(engine::Engine::kFixedDelta);
        allocations += bench_alloc::stop();
        if (scene.scatterDue()) {
            state.PauseTiming();
            scatterIfDue();
            state.ResumeTiming();
        }
    }
    if (bench_alloc::available()) {
        state.counters["allocs"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations());
    }
    state.counters["enemies"] = scene.enemyCount();
    // The same frames from the same seed: a change of collision that kills otherwise shows here.
    state.counters["kills"] = scene.kills() - killsBefore;
    state.counters["bodies"] = static_cast<double>(scene.physics().bodyCount());
    state.counters["shots"] = static_cast<double>(scene.shots());
    state.SetComplexityN(state.range(0));
}

void BM_GameFrame(benchmark::State& state) {
    gameFrames(state, true);
}

/// N enemies chasing the walking player with no shot and no spawn, the UI's draw list built:
/// the frame a still fight makes over and over.
void BM_SteadyFrame(benchmark::State& state) {
    gameFrames(state, true, Harness::Steady);
}

/// The same frames without the kill flashes, the screen shake and the off-screen markers.
void BM_GameFrameWithoutEffects(benchmark::State& state) {
    gameFrames(state, false);
}

/// Only the physics phase of the same frames: the fixed step and its contact callbacks, inside
/// the frame as the game runs them (destruction waits for the frame's end, lookups are shared
/// within the frame), with the enemies moved and turned by their own updates.
void BM_PhysicsStepOnly(benchmark::State& state) {
    PlayScene scene(static_cast<int>(state.range(0)));
    // The physics system is the Physics phase's only one, and hooks run after a phase's systems.
    scene.engine().addPhaseHook(engine::FramePhase::Input, [&] {
        scene.input();
        state.ResumeTiming();
    });
    scene.engine().addPhaseHook(engine::FramePhase::Physics, [&state] { state.PauseTiming(); });
    for (auto _ : state) {
        state.PauseTiming();
        scene.engine().frame(engine::Engine::kFixedDelta);
        if (scene.scatterDue()) scene.scatter();
        state.ResumeTiming();
    }
    state.counters["enemies"] = scene.enemyCount();
    state.counters["bodies"] = static_cast<double>(scene.physics().bodyCount());
    state.SetComplexityN(state.range(0));
}

/// The same frames as BM_GameFrame, with the time each part of the frame took as counters (µs per
/// frame): where to look when the frame grows apart from its physics.
void BM_GameFrameParts(benchmark::State& state) {
    PlayScene scene(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    // Hooks run after each phase's systems; the updates run between Physics and NextFrame, the
    // late updates between Tweens and Render, the destroy queue after EndOfFrame.
    constexpr engine::FramePhase kMarks[] = {
        engine::FramePhase::Input,     engine::FramePhase::Physics, engine::FramePhase::NextFrame,
        engine::FramePhase::Timers,    engine::FramePhase::Tweens,  engine::FramePhase::Render,
        engine::FramePhase::EndOfFrame};
    constexpr const char* kNames[] = {"input",  "physics",     "updates",    "timers",
                                      "tweens", "late+render", "endOfFrame", "destroy"};
    constexpr std::size_t kParts = std::size(kNames);
    std::array<Clock::time_point, kParts> at{};
    std::array<double, kParts> total{};
    for (std::size_t i = 0; i < std::size(kMarks); ++i) {
        scene.engine().addPhaseHook(kMarks[i], [&, i] {
            if (i == 0) scene.input();
            at[i] = Clock::now();
        });
    }
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        scene.engine().frame(engine::Engine::kFixedDelta);
        at[kParts - 1] = Clock::now();
        Clock::time_point from = start;
        for (std::size_t i = 0; i < kParts; ++i) {
            total[i] += std::chrono::duration<double, std::micro>(at[i] - from).count();
            from = at[i];
        }
        if (scene.scatterDue()) {
            state.PauseTiming();
            scene.scatter();
            state.ResumeTiming();
        }
    }
    for (std::size_t i = 0; i < kParts; ++i) {
        state.counters[kNames[i]] = total[i] / static_cast<double>(state.iterations());
    }
}

BENCHMARK(BM_GameFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_SteadyFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameWithoutEffects)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_GameFrameParts)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepOnly)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
