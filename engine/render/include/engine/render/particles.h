#pragma once
/// CPU particle bursts for explosions: burst() throws particles out of a point, update() moves
/// them on the game clock, appendTo() hands the live ones to a frame.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_frame.h"

namespace engine {

struct ParticleSettings {
    float speedMin = 2.0f;  ///< units per second
    float speedMax = 6.0f;
    float lifetime = 0.8f;            ///< seconds; particles shrink to nothing over it
    float size = 0.18f;               ///< edge of a particle cube at birth
    float gravity = -9.8f;            ///< units per second squared along y
    float floorY = 0.0f;              ///< particles bounce off this height
    std::size_t maxParticles = 4096;  ///< a burst beyond this drops the oldest particles
};

class ParticleSystem {
  public:
    explicit ParticleSystem(ParticleSettings settings = {}, std::uint32_t seed = 1);

    void burst(Vec3 position, Color color, int count);
    /// Advances every particle by dt seconds and drops those past their lifetime.
    void update(float dt);
    void appendTo(std::vector<ParticleInstance>& out) const;

    std::size_t size() const { return age_.size() - first_; }
    void clear();

  private:
    void push(Vec3 position, Vec3 velocity, Color color);
    void dropOldest(std::size_t count);

    ParticleSettings settings_;
    std::minstd_rand random_;
    // One array per coordinate, so that a step is the same few operations over every particle
    // side by side. Born in order and aged alike, the oldest come first: the dead are always a
    // prefix, skipped by `first_` and cut off in one go once they are half the storage.
    std::vector<float> px_, py_, pz_, vx_, vy_, vz_, age_;
    std::vector<Color> color_;
    std::size_t first_ = 0;
};

}  // namespace engine
