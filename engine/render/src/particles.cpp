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
    if (particles_.size() > settings_.maxParticles) {
        particles_.erase(particles_.begin(),
                         particles_.begin() + static_cast<std::ptrdiff_t>(particles_.size() -
                                                                          settings_.maxParticles));
    }
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += settings_.gravity * dt;
        p.position += p.velocity * dt;
        if (p.position.y < settings_.floorY) {
            p.position.y = settings_.floorY;
            p.velocity = {p.velocity.x * 0.6f, -p.velocity.y * 0.35f, p.velocity.z * 0.6f};
        }
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= settings_.lifetime; });
}

void ParticleSystem::appendTo(std::vector<ParticleInstance>& out) const {
    for (const Particle& p : particles_) {
        float left = 1.0f - p.age / settings_.lifetime;
        float size = settings_.size * left;
        out.push_back({p.position + Vec3{0, size * 0.5f, 0}, size, p.color});
    }
}

}  // namespace engine
