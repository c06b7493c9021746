#pragma once
/// A body that the physics step moves: its velocity is integrated (with gravity unless turned
/// off) and the result written back to the object's Transform after every fixed step. Marked
/// kinematic, it is moved by setting its Transform instead, like an object with colliders only.
/// The body takes the shape of the colliders on the same object; without one it is not simulated.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace detail {
struct PhysicsBody;
}

/// How a dynamic body guards against passing through thin objects between two steps.
enum class CollisionDetection {
    /// Swept only when one step moves it farther than its own smallest half-size.
    Automatic,
    /// Swept whenever one step moves it more than 0.1 units (or its smallest half-size).
    Continuous,
    /// Never swept: a fast small body can pass through a thin wall.
    Discrete,
};

class Rigidbody : public Component {
  public:
    /// World units per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    /// Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    /// Kilograms; values at or below zero are taken as 1 with a warning.
    float mass() const { return mass_; }
    void setMass(float mass);
    /// When set the body never turns from contacts (its rotation is still written back).
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);

    CollisionDetection collisionDetection() const { return detection_; }
    void setCollisionDetection(CollisionDetection mode);
    /// true: Continuous; false: Discrete.
    void setContinuous(bool continuous) {
        setCollisionDetection(continuous ? CollisionDetection::Continuous
                                         : CollisionDetection::Discrete);
    }

    void onEnable() override;

  private:
    friend struct detail::PhysicsBody;
    friend class PhysicsSystem;
    void rebuild();
    void rebuildIfSweepable();

    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    CollisionDetection detection_ = CollisionDetection::Automatic;
    detail::PhysicsBody* body_ = nullptr;  ///< owned by the PhysicsSystem while simulated
};

}  // namespace engine
