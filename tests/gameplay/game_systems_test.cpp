/*
 * Checks how the engine's systems are set up for the game: which ones are installed, that a second
 * installation is refused, and that the random seed reaches the particles.
 */
#include "game/scenes/game_systems.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/render/particle_effect.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"

namespace {

// Emits 8 particles from one point and lets 0.1 s pass, so their random scatter shows up in the
// positions. The instances are returned by value because the engine that made them ends with this
// call.
std::vector<engine::ParticleInstance> burstWithSeed(std::uint64_t seed) {
    engine::Engine e(seed);
    game::installGameSystems(e, {.seed = seed});
    auto& world = e.system<engine::ParticleWorld>();
    world.particles().burst({0, 0, 0}, {1, 1, 1, 1}, 8);
    world.particles().update(0.1f);
    std::vector<engine::ParticleInstance> out;
    world.particles().appendTo(out);
    return out;
}

TEST(GameSystems, ParticlesTakeTheRunsSeed) {
    // Logging to stderr is a switch shared by the whole process, so it is turned back on at the
    // end for the tests that follow.
    engine::Log::setStderrEnabled(false);
    auto a = burstWithSeed(5), again = burstWithSeed(5), b = burstWithSeed(6);
    ASSERT_EQ(a.size(), 8u);
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(a[0].position, again[0].position) << "the same seed repeats";
    EXPECT_NE(a[0].position, b[0].position) << "another seed scatters differently";
    engine::Log::setStderrEnabled(true);
}

TEST(GameSystems, InstalledOnceAndHeadlessBuildsNoDrawList) {
    engine::Log::setStderrEnabled(false);
    engine::Engine e;
    game::installGameSystems(e);
    EXPECT_NE(e.findSystem<engine::PhysicsSystem>(), nullptr);
    EXPECT_NE(e.findSystem<engine::TweenSystem>(), nullptr);
    EXPECT_FALSE(e.system<engine::EventSystem>().buildsDrawListEachFrame());
    EXPECT_THROW(game::installGameSystems(e), engine::EngineError);
    engine::Log::setStderrEnabled(true);
}

}  // namespace
