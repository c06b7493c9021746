/*
 * Keeps particles in parallel arrays, adding new ones at the back and retiring old ones from the
 * front. The live ones are the entries from first_ to the end, at the same index in each array.
 * update() moves and ages them, then dropOldest() advances first_ and now and then compacts the
 * arrays; appendTo() turns the rest into instances to draw.
 */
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
        // up lies between 0.25 and 1, so the root is real and the direction has unit length: up
        // 0.6 gives side 0.8.
        float side = std::sqrt(1.0f - up * up);
        float speed =
            settings_.speedMin + (settings_.speedMax - settings_.speedMin) * unit(random_);
        Vec3 direction{std::cos(azimuth) * side, up, std::sin(azimuth) * side};
        float shade = 0.8f + 0.4f * unit(random_);
        Color c{std::min(1.0f, color.r * shade), std::min(1.0f, color.g * shade),
                std::min(1.0f, color.b * shade), color.a};
        push(position, direction * speed, c);
    }
    // The limit is applied after the whole burst: with a limit of 100, 90 live and 30 new
    // particles, the 20 oldest go.
    if (size() > settings_.maxParticles) dropOldest(size() - settings_.maxParticles);
}

void ParticleSystem::push(Vec3 position, Vec3 velocity, Color color) {
    px_.push_back(position.x);
    py_.push_back(position.y);
    pz_.push_back(position.z);
    vx_.push_back(velocity.x);
    vy_.push_back(velocity.y);
    vz_.push_back(velocity.z);
    age_.push_back(0);
    color_.push_back(color);
}

void ParticleSystem::clear() {
    for (auto* v : {&px_, &py_, &pz_, &vx_, &vy_, &vz_, &age_}) v->clear();
    color_.clear();
    first_ = 0;
}

void ParticleSystem::dropOldest(std::size_t count) {
    first_ += std::min(count, size());
    if (first_ == age_.size()) {
        // Erasing waits until the dead front is more than half of the array, which keeps the
        // shifting rare: of 100 entries, 50 dead ones stay and 51 are cut.
        clear();
    } else if (first_ * 2 > age_.size()) {
        const auto cut = static_cast<std::ptrdiff_t>(first_);
        for (auto* v : {&px_, &py_, &pz_, &vx_, &vy_, &vz_, &age_}) {
            v->erase(v->begin(), v->begin() + cut);
        }
        color_.erase(color_.begin(), color_.begin() + cut);
        first_ = 0;
    }
}

namespace {

// Moves particles [first, n) by dt. No branch in the step, so it runs on several particles at
// once: a bounce is a select between outcomes worked out for every particle (see the build's
// note on this file).
void stepParticles(float* __restrict px, float* __restrict py, float* __restrict pz,
                   float* __restrict vx, float* __restrict vy, float* __restrict vz,
                   float* __restrict age, std::size_t first, std::size_t n, float dt, float fall,
                   float floorY) {
    for (std::size_t i = first; i < n; ++i) {
        age[i] += dt;
        const float y = vy[i] + fall;
        px[i] += vx[i] * dt;
        pz[i] += vz[i] * dt;
        const float h = py[i] + y * dt;
        // A particle landing at speed -10 leaves at 3.5 and keeps 0.6 of its sideways speed.
        const float upBounced = -y * 0.35f;
        const bool below = h < floorY;
        const float along = below ? 0.6f : 1.0f;
        py[i] = std::max(h, floorY);
        vy[i] = below ? upBounced : y;
        vx[i] *= along;
        vz[i] *= along;
    }
}

}  // namespace

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    const std::size_t n = age_.size();
    stepParticles(px_.data(), py_.data(), pz_.data(), vx_.data(), vy_.data(), vz_.data(),
                  age_.data(), first_, n, dt, settings_.gravity * dt, settings_.floorY);
    // Particles join with age 0 and age by the same steps, so the oldest are in front and the
    // count can stop at the first one still alive.
    std::size_t dead = 0;
    while (first_ + dead < n && age_[first_ + dead] >= settings_.lifetime) ++dead;
    dropOldest(dead);
}

void ParticleSystem::appendTo(std::vector<ParticleInstance>& out) const {
    for (std::size_t i = first_; i < age_.size(); ++i) {
        float left = 1.0f - age_[i] / settings_.lifetime;
        // Size shrinks linearly to zero over the lifetime; lifting the centre by half of it keeps
        // the lower edge at the particle's height.
        float size = settings_.size * left;
        out.push_back({Vec3{px_[i], py_[i] + size * 0.5f, pz_[i]}, size, color_[i]});
    }
}

}  // namespace engine
