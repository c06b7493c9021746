// One physics step of an arena: N kinematic enemy boxes that move every step, 100 swept bullets
// in flight, walls and a player, with masks that keep enemies from testing each other. Only the
// step is timed; moving the enemies and re-firing spent bullets is not.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace {

using engine::Broadphase;
using engine::GameObject;
using engine::Vec3;

// One bit per kind, so kinds can be or-ed into a mask. Each pair below that should meet is named
// in both masks, as with bullet and wall. The enemy mask leaves out kEnemy and kWall, so the crowd
// overlaps freely and moveActors has to turn it at the edge.
constexpr std::uint16_t kPlayer = 1, kEnemy = 2, kBullet = 4, kWall = 8;
constexpr int kBullets = 100;
constexpr float kEnemySpeed = 3;
constexpr float kBulletSpeed = 80;
constexpr float kStep = 1.0f / 60;

class Arena {
  public:
    Arena(int enemies, engine::PhysicsSettings settings) : engine_(42) {
        engine::Log::setStderrEnabled(false);
        // The same density at every size: one enemy per 16 square units.
        half_ = std::sqrt(float(enemies)) * 2 + 5;
        // The bounds follow half_, so they must be filled in before the system is installed with
        // these settings. For 100 enemies half_ is 25 and the world runs from -35 to 35 in x and
        // z.
        settings.worldMin = {-half_ - 10, -20, -half_ - 10};
        settings.worldMax = {half_ + 10, 20, half_ + 10};
        physics_ = &engine_.installSystem<engine::PhysicsSystem>(settings);

        GameObject& player = engine_.createObject("Player");
        player.addComponent<engine::CapsuleCollider>(0.5f, 2.0f)
            .setCollisionGroup(kPlayer, kEnemy | kWall);
        for (int side = 0; side < 4; ++side) {
            GameObject& wall = engine_.createObject("Wall");
            bool alongX = side < 2;
            float at = (side % 2 ? 1 : -1) * half_;
            // Sides 0 and 1 run along x at z = -half_ and +half_; sides 2 and 3 run along z at x =
            // -half_ and +half_.
            wall.transform().setPosition(alongX ? Vec3{0, 0, at} : Vec3{at, 0, 0});
            Vec3 size = alongX ? Vec3{2 * half_, 4, 0.2f} : Vec3{0.2f, 4, 2 * half_};
            wall.addComponent<engine::BoxCollider>(size).setCollisionGroup(kWall,
                                                                           kBullet | kPlayer);
        }
        for (int i = 0; i < enemies; ++i) {
            GameObject& e = engine_.createObject("Enemy");
            e.transform().setPosition(
                {random(-half_ + 2, half_ - 2), 0.5f, random(-half_ + 2, half_ - 2)});
            auto& box = e.addComponent<engine::BoxCollider>();
            box.setCollisionGroup(kEnemy, kPlayer | kBullet);
            box.setCrowd(true);
            float a = random(0, 6.2831853f);
            // The enemy gets no Rigidbody: the stored transform is what moveActors writes each
            // step. The velocity is in units per second and stays in the floor plane.
            enemies_.push_back({&e.transform(), Vec3{std::cos(a), 0, std::sin(a)} * kEnemySpeed});
        }
        for (int i = 0; i < kBullets; ++i) {
            GameObject& b = engine_.createObject("Bullet");
            b.addComponent<engine::SphereCollider>(0.1f).setCollisionGroup(kBullet, kEnemy | kWall);
            // Set up as the game's bullets are: no gravity, never turning, always swept.
            auto& rb = b.addComponent<engine::Rigidbody>();
            // Without gravity a bullet keeps to height 0.5, the height at which the enemies stand.
            rb.setUseGravity(false);
            rb.setFreezeRotation(true);
            rb.setContinuous(true);
            bullets_.push_back(&rb);
            fire(rb);
        }
        // Half a second of simulated time runs first, so the timed steps don't include the first
        // ones after the bodies were created.
        for (int i = 0; i < 30; ++i) advance();
    }
    ~Arena() { engine::Log::setStderrEnabled(true); }

    /// Moves every enemy one step (bouncing off the arena's edge) and re-fires spent bullets.
    void moveActors() {
        float limit = half_ - 1;
        for (Walker& w : enemies_) {
            Vec3 p = w.transform->position() + w.velocity * kStep;
            // The step over the limit is still taken and only the velocity flips, so the next step
            // leads back. With a limit of 24, an enemy at 23.98 moving 0.05 lands on 24.03, then
            // returns to 23.98.
            if (std::fabs(p.x) > limit) w.velocity.x = -w.velocity.x;
            if (std::fabs(p.z) > limit) w.velocity.z = -w.velocity.z;
            w.transform->setPosition(p);
        }
        for (engine::Rigidbody* rb : bullets_) {
            Vec3 p = rb->transform().position();
            // Bullets start at speed 80, so one below 40 has lost more than half of it and counts
            // as spent, even inside the arena.
            if (std::fabs(p.x) > half_ || std::fabs(p.z) > half_ || rb->velocity().length() < 40)
                fire(*rb);
        }
    }
    void step() { physics_->fixedStep(); }
    void advance() {
        moveActors();
        step();
    }
    engine::PhysicsSystem& physics() { return *physics_; }

  private:
    struct Walker {
        engine::Transform* transform;
        Vec3 velocity;
    };
    float random(float lo, float hi) { return engine_.random().range(lo, hi); }
    // Serves both new and spent bullets: position and velocity are both overwritten. The spot
    // isn't checked against the enemies, so a bullet may start inside one.
    void fire(engine::Rigidbody& rb) {
        float a = random(0, 6.2831853f);
        rb.transform().setPosition(
            {random(-half_ + 1, half_ - 1), 0.5f, random(-half_ + 1, half_ - 1)});
        rb.setVelocity(Vec3{std::cos(a), 0, std::sin(a)} * kBulletSpeed);
    }

    // Declared first and so destroyed last: physics_, enemies_ and bullets_ hold plain pointers to
    // things obtained from this engine and delete nothing themselves.
    engine::Engine engine_;
    engine::PhysicsSystem* physics_ = nullptr;
    float half_ = 0;
    std::vector<Walker> enemies_;
    std::vector<engine::Rigidbody*> bullets_;
};

struct Variant {
    Broadphase broadphase;
    float treePrediction;
};

// The arena, with its warm-up, is built before the timed loop. When moving is false moveActors is
// skipped altogether, so spent bullets aren't fired again either.
void runSteps(benchmark::State& state, engine::PhysicsSettings settings, bool moving) {
    Arena arena(int(state.range(0)), settings);
    for (auto _ : state) {
        if (moving) {
            state.PauseTiming();
            arena.moveActors();
            state.ResumeTiming();
        }
        arena.step();
    }
    state.counters["bodies"] = double(arena.physics().bodyCount());
    // Four characters keep two decimals: 0.25 prints as "0.250000" and is cut to "0.25".
    state.SetLabel(std::string(engine::broadphaseName(settings.broadphase)) + " prediction " +
                   std::to_string(settings.treePrediction).substr(0, 4));
}

/// The engine's default settings.
void BM_PhysicsStepOnly(benchmark::State& state) {
    runSteps(state, {}, true);
}
BENCHMARK(BM_PhysicsStepOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Every broad phase on the same arena, to choose the default.
void BM_PhysicsBroadphase(benchmark::State& state, Variant v) {
    engine::PhysicsSettings settings;
    settings.broadphase = v.broadphase;
    settings.treePrediction = v.treePrediction;
    runSteps(state, settings, true);
}
// The name becomes part of the benchmark's name, and the other two arguments fill a Variant in
// field order. The closing semicolon comes from each use.
#define PHYSICS_VARIANT(name, broadphase, prediction)                              \
    BENCHMARK_CAPTURE(BM_PhysicsBroadphase, name, Variant{broadphase, prediction}) \
        ->Arg(100)                                                                 \
        ->Arg(1000)                                                                \
        ->Arg(10000)                                                               \
        ->Unit(benchmark::kMillisecond)
PHYSICS_VARIANT(DynamicTree, Broadphase::DynamicTree, 0);
PHYSICS_VARIANT(DynamicTreePredict05, Broadphase::DynamicTree, 0.5f);
PHYSICS_VARIANT(DynamicTreePredict1, Broadphase::DynamicTree, 1);
PHYSICS_VARIANT(DynamicTreeDeferred, Broadphase::DynamicTreeDeferred, 0);
PHYSICS_VARIANT(DynamicTreeDeferredPredict025, Broadphase::DynamicTreeDeferred, 0.25f);
PHYSICS_VARIANT(DynamicTreeDeferredPredict05, Broadphase::DynamicTreeDeferred, 0.5f);
PHYSICS_VARIANT(DynamicTreeDeferredPredict1, Broadphase::DynamicTreeDeferred, 1);
PHYSICS_VARIANT(SweepAndPrune, Broadphase::SweepAndPrune, 0);
PHYSICS_VARIANT(SweepAndPrune32, Broadphase::SweepAndPrune32, 0);

/// The enemies stand still: what a step costs when nothing has to be pushed into the world.
void BM_PhysicsStepIdleEnemies(benchmark::State& state) {
    // The enemies still walked during the arena's warm-up; they stop once timing starts.
    runSteps(state, {}, false);
}
BENCHMARK(BM_PhysicsStepIdleEnemies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
