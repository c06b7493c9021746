/*
 * Turns play() into a burst at the object's position and advances particles in the tween phase;
 * without a ParticleWorld, play() only counts.
 */
#include "engine/render/particle_effect.h"

#include "engine/core/game_object.h"

namespace engine {

void ParticleEffect::play() {
    ++playCount_;
    if (auto* world = engine().findSystem<ParticleWorld>()) {
        world->particles().burst(transform().position(), color_, count_);
    }
}

void ParticleWorld::onPhase(FramePhase phase) {
    if (phase == FramePhase::Tweens) particles_.update(Engine::current().clock().deltaTime());
}

}  // namespace engine
