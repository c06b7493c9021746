/*
 * Checks particle bursts at two levels: first the particle system driven directly with fixed time
 * steps, then the effect component playing through an engine. A burst adds particles at a point,
 * updates move, shrink and expire them, and the live ones are copied out as instances for a frame.
 * Lifetimes are tested by counting 1/60 second steps, with one step beyond the limit so that
 * rounding can't leave a particle alive.
 */
#include "engine/render/particles.h"
#include "engine/render/particle_effect.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Copies the current particles into a fresh list, so a result taken before an update can be
// compared with one taken after it.
std::vector<ParticleInstance> live(const ParticleSystem& system) {
    std::vector<ParticleInstance> out;
    system.appendTo(out);
    return out;
}

TEST(Particles, BurstAddsCountParticlesAtThePointInItsColour) {
    ParticleSystem system;
    system.burst({1, 2, 3}, {1, 0.5f, 0, 1}, 25);
    // Zero and negative counts add nothing, which is why exactly 25 particles are expected below.
    system.burst({0, 0, 0}, {}, 0);
    system.burst({0, 0, 0}, {}, -4);
    auto particles = live(system);
    ASSERT_EQ(particles.size(), 25u);
    for (const ParticleInstance& p : particles) {
        EXPECT_NEAR(p.position.x, 1, 1e-4f);
        EXPECT_NEAR(p.position.z, 3, 1e-4f);
        EXPECT_GT(p.size, 0);
        EXPECT_EQ(p.color.b, 0);  // shades of the burst colour, never another hue
        EXPECT_GT(p.color.r, p.color.g);
    }
}

TEST(Particles, ParticlesFlyShrinkStayAboveTheFloorAndDieAtTheirLifetime) {
    ParticleSettings settings;
    settings.lifetime = 1.0f;
    settings.floorY = 0;
    ParticleSystem system(settings);
    system.burst({0, 0.2f, 0}, {1, 1, 1, 1}, 50);
    float firstSize = live(system)[0].size;
    // Thirty steps are 0.5 s, half the lifetime, so all 50 must still be there but smaller than at
    // the start.
    for (int frame = 0; frame < 30; ++frame) system.update(1.0f / 60);
    auto half = live(system);
    ASSERT_EQ(half.size(), 50u);
    float spread = 0;
    for (const ParticleInstance& p : half) {
        EXPECT_GE(p.position.y, 0);
        EXPECT_LT(p.size, firstSize);
        spread += std::abs(p.position.x) + std::abs(p.position.z);
    }
    EXPECT_GT(spread / 50, 0.5f);  // they moved outwards
    // This brings the total to 61 steps, about 1.017 s, just past the one second lifetime.
    for (int frame = 0; frame < 31; ++frame) system.update(1.0f / 60);
    EXPECT_EQ(system.size(), 0u);
}

TEST(Particles, AnEarlierBurstDiesFirstAndTheLaterKeepsItsOrder) {
    ParticleSettings settings;
    settings.lifetime = 0.5f;
    ParticleSystem system(settings, 9);
    system.burst({0, 1, 0}, {1, 0, 0, 1}, 10);
    for (int frame = 0; frame < 15; ++frame) system.update(1.0f / 60);
    system.burst({5, 1, 0}, {0, 1, 0, 1}, 10);
    std::vector<ParticleInstance> before = live(system);
    // The first burst is now 31 steps old, about 0.517 s, and has passed its 0.5 s; the second is
    // only 16 steps old, about 0.267 s.
    for (int frame = 0; frame < 16; ++frame) system.update(1.0f / 60);
    std::vector<ParticleInstance> after = live(system);
    ASSERT_EQ(after.size(), 10u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_GT(after[i].color.g, 0) << i;
        // Each survivor is still the one that began beside it: same colour, same side.
        EXPECT_EQ(after[i].color.g, before[10 + i].color.g) << i;
    }
}

TEST(Particles, OldestParticlesMakeWayBeyondTheLimit) {
    ParticleSettings settings;
    settings.maxParticles = 30;
    ParticleSystem system(settings);
    system.burst({0, 0, 0}, {1, 0, 0, 1}, 20);
    // The two bursts total 40 against a limit of 30, so ten red particles go and the 20 green ones
    // all stay.
    system.burst({10, 0, 0}, {0, 1, 0, 1}, 20);
    auto particles = live(system);
    ASSERT_EQ(particles.size(), 30u);
    int green = 0;
    for (const ParticleInstance& p : particles) green += p.color.g > 0 ? 1 : 0;
    EXPECT_EQ(green, 20);
}

TEST(Particles, SameSeedGivesTheSameBurst) {
    ParticleSystem a({}, 42), b({}, 42), c({}, 43);
    for (ParticleSystem* s : {&a, &b, &c}) {
        s->burst({0, 1, 0}, {1, 1, 1, 1}, 10);
        // Particles start at nearly the same point, so a step is needed for their differing motion
        // to show in the positions.
        s->update(0.1f);
    }
    auto pa = live(a), pb = live(b), pc = live(c);
    for (std::size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i].position, pb[i].position);
    EXPECT_NE(pa[0].position, pc[0].position);
}

}  // namespace

namespace {

TEST(ParticleEffectTest, PlayBurstsAtTheObjectAndParticlesDieOnTheGameClock) {
    engine::Engine e;
    // The world is installed before `play()`, since playing without one only raises the count, as
    // the last test shows.
    auto& world =
        e.installSystem<engine::ParticleWorld>(engine::ParticleSettings{.lifetime = 0.5f});
    auto& o = e.createObject("Enemy");
    o.transform().setPosition({3, 0, 4});
    auto& fx = o.addComponent<engine::ParticleEffect>(engine::Color{1, 0, 0, 1}, 12);
    fx.play();
    EXPECT_EQ(fx.playCount(), 1);
    EXPECT_EQ(world.particles().size(), 12u);
    engine::RenderFrame frame;
    world.contribute(frame);
    ASSERT_EQ(frame.particles.size(), 12u);
    EXPECT_NEAR(frame.particles[0].position.x, 3, 1e-4);
    // The test never updates the particles itself; stepping the engine's frames must age them.
    e.stepFrames(31);
    EXPECT_EQ(world.particles().size(), 0u);
}

TEST(ParticleEffectTest, WithoutAParticleWorldPlayingOnlyCounts) {
    engine::Engine e;
    auto& fx = e.createObject("O").addComponent<engine::ParticleEffect>();
    fx.play();
    fx.play();
    EXPECT_EQ(fx.playCount(), 2);
}

}  // namespace
