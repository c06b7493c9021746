#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

ParticleSystem::ParticleSystem(ParticleSettings settings, std::uint32_t seed)
    : settings_(settings), random_(seed) {}

void ParticleSystem::burst(Vec3 position, Color color, int count) {
    if (count <= 0) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        // Directions spread over the upper hemisphere, leaning outwards.
        float azimuth = unit(random_) * 2.0f * std::numbers::pi_v<float>;
        float up = 0.25f + 0.75f * unit(random_);
        float side = std::sqrt(1.0f - up * up);
        float speed =
            settings_.speedMin + (settings_.speedMax - settings_.speedMin) * unit(random_);
        Vec3 direction{std::cos(azimuth) * side, up, std::sin(azimuth) * side};
        float shade = 0.8f + 0.4f * unit(random_);
        Color c{std::min(1.0f, color.r * shade), std::min(1.0f, color.g * shade),
                std::min(1.0f, color.b * shade), color.a};
        particles_.push_back({position, direction * speed, c, 0});
    }
    if (size() > settings_.maxParticles) dropOldest(size() - settings_.maxParticles);
}

void ParticleSystem::dropOldest(std::size_t count) {
    first_ += std::min(count, size());
    if (first_ == particles_.size()) {
        clear();
    } else if (first_ * 2 > particles_.size()) {
        particles_.erase(particles_.begin(),
                         particles_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    // The bounce takes no branch (resting particles cross the floor every other frame, which
    // no predictor guesses): its factors are looked up by whether the particle fell through.
    static constexpr float kAlong[2] = {1.0f, 0.6f}, kUp[2] = {1.0f, -0.35f};
    const float fall = settings_.gravity * dt, floorY = settings_.floorY;
    const std::size_t n = particles_.size();
    for (std::size_t i = first_; i < n; ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        p.velocity.y += fall;
        p.position += p.velocity * dt;
        const int below = p.position.y < floorY;
        p.position.y = std::max(p.position.y, floorY);
        p.velocity = {p.velocity.x * kAlong[below], p.velocity.y * kUp[below],
                      p.velocity.z * kAlong[below]};
    }
    std::size_t dead = 0;
    while (first_ + dead < n && particles_[first_ + dead].age >= settings_.lifetime) ++dead;
    dropOldest(dead);
}

void ParticleSystem::appendTo(std::vector<ParticleInstance>& out) const {
    for (std::size_t i = first_; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        float left = 1.0f - p.age / settings_.lifetime;
        float size = settings_.size * left;
        out.push_back({p.position + Vec3{0, size * 0.5f, 0}, size, p.color});
    }
}

}  // namespace engine
