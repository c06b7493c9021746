/*
 * Reads and changes a rigid body's motion and settings according to what moves the body. While
 * Bullet steps it, speeds are read from and written to the Bullet body; otherwise the component's
 * own fields hold them. Setters store the new value, then adjust the live body in place or ask the
 * physics system for a rebuild when the change calls for a different kind of body.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "physics_world.h"

namespace engine {

Vec3 Rigidbody::velocity() const {
    if (body_ && body_->dynamic) return fromBt(body_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(Vec3 velocity) {
    velocity_ = velocity;
    if (body_ && body_->dynamic) {
        body_->body->setLinearVelocity(toBt(velocity));
        // A sleeping body is not moved by the step, so the new velocity would have no effect until
        // something woke it.
        body_->body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (body_ && body_->dynamic) return fromBt(body_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 velocity) {
    angularVelocity_ = velocity;
    // A swept body never turns: one that is to turn becomes a Bullet body.
    if (body_ && body_->swept && !(velocity == Vec3{})) rebuild();
    if (body_ && body_->dynamic) {
        body_->body->setAngularVelocity(toBt(velocity));
        body_->body->activate(true);
        if (velocity == Vec3{}) rebuildIfSweepable();
    }
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    // Saves the live speeds while Bullet still holds them; the fields may be out of date, and they
    // are what the getters read once the body is no longer dynamic.
    if (body_ && body_->dynamic) {
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
    }
    kinematic_ = kinematic;
    rebuild();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (body_ && body_->swept && use) rebuild();  // swept bodies ignore gravity
    if (body_ && body_->dynamic) {
        if (PhysicsSystem* physics = engine().findSystem<engine::PhysicsSystem>())
            body_->applyGravity(toBt(physics->gravity()));
        rebuildIfSweepable();
    }
}

void Rigidbody::setMass(float mass) {
    // Written as a negated test so that NaN is replaced by 1 too, as zero and negative masses are.
    if (!(mass > 0)) {
        Log::warning("Rigidbody mass " + std::to_string(mass) + " on '" + gameObject().name() +
                     "' is not positive; using 1");
        mass = 1;
    }
    if (mass == mass_) return;
    mass_ = mass;
    rebuild();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_ && body_->swept && !freeze) rebuild();  // swept bodies never turn
    if (body_ && body_->dynamic) {
        body_->body->setAngularFactor(freeze ? 0 : 1);
        // A zero angular factor only stops new turning, so the spin already there is cleared as
        // well. The field must be zero before rebuildIfSweepable tests it.
        if (freeze) {
            body_->body->setAngularVelocity(btVector3(0, 0, 0));
            angularVelocity_ = {};
            rebuildIfSweepable();
        }
    }
}

void Rigidbody::setCollisionDetection(CollisionDetection mode) {
    detection_ = mode;
    if (body_ && body_->swept && mode != CollisionDetection::Continuous) rebuild();
    if (body_ && body_->dynamic) {
        body_->applyCollisionDetection();
        rebuildIfSweepable();
    }
}

void Rigidbody::rebuildIfSweepable() {
    // A Bullet body whose settings now fit the engine's own sweep leaves Bullet at its rebuild
    // (which checks its shape and what it meets too).
    if (!useGravity_ && freezeRotation_ && detection_ == CollisionDetection::Continuous &&
        angularVelocity_ == Vec3{})
        rebuild();
}

void Rigidbody::onEnable() {
    rebuild();
}

void Rigidbody::rebuild() {
    // A disabled component that still has a body must get through, so that the body can be
    // settled.
    if (!body_ && !isActiveAndEnabled()) return;
    if (PhysicsSystem* physics = engine().findSystem<engine::PhysicsSystem>())
        physics->requestRebuild(gameObject());
}

}  // namespace engine
