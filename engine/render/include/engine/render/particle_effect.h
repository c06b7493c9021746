#pragma once
/// Explosion bursts on scene objects: a ParticleEffect plays a burst at its object's position;
/// the ParticleWorld system steps every live particle on the game clock and hands them to the
/// frame. Without a ParticleWorld (a bare headless engine) playing only counts.

#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"
#include "engine/render/particles.h"
#include "engine/render/render_frame.h"

namespace engine {

class ParticleEffect : public Component {
  public:
    ParticleEffect() = default;
    ParticleEffect(Color color, int count) : color_(color), count_(count) {}

    /// Bursts at the object's world position.
    void play();
    int playCount() const { return playCount_; }
    Color color() const { return color_; }
    int count() const { return count_; }

  private:
    Color color_{1, 0.6f, 0.2f, 1};
    int count_ = 40;
    int playCount_ = 0;
};

class ParticleWorld : public EngineSystem {
  public:
    explicit ParticleWorld(ParticleSettings settings = {}, std::uint32_t seed = 1)
        : particles_(settings, seed) {}
    static constexpr SystemSchedule kSchedule = schedules::kParticles;
    ParticleSystem& particles() { return particles_; }
    /// Adds the live particles to a frame (a RenderSystem contributor).
    void contribute(RenderFrame& frame) const { particles_.appendTo(frame.particles); }
    void onPhase(FramePhase phase) override;

  private:
    ParticleSystem particles_;
};

}  // namespace engine
