#pragma once
/// Collider shapes in the object's local space, scaled by its world scale. An object with active
/// colliders takes part in contacts and raycasts: moved by its Transform unless a non-kinematic
/// Rigidbody on the same object moves it. A disabled collider takes no part at all.
///
/// Filtering: two colliders meet only when each one's group bit is in the other's mask.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace detail {
struct PhysicsBody;
}

/// Every group: the default mask meets everything.
inline constexpr std::uint16_t kAllCollisionGroups = 0xFFFF;

class Collider : public Component {
  public:
    /// Offset of the shape from the object's origin, in local units.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);

    std::uint16_t collisionGroup() const { return group_; }
    std::uint16_t collisionMask() const { return mask_; }
    /// `group`: the bit(s) this collider is; `mask`: the groups it meets. Defaults 1 and all.
    void setCollisionGroup(std::uint16_t group, std::uint16_t mask);

    /// One of a crowd: many alike (an arena's enemies) whose masks never pair them with each
    /// other. A crowd member moved by its Transform is kept outside the Bullet world, in flat
    /// arrays and a grid over the ground rebuilt each step: its moves cost a read of its pose,
    /// and the other bodies (a fast one sweeping, one resting on it, a ray) find it there. A
    /// moving body that meets it is stopped or held off as by a body at rest: the member's own
    /// moves lend it no speed. One moved by a non-kinematic Rigidbody stays a Bullet body. Two
    /// crowd members never meet, whatever their masks say. Off by default.
    bool crowd() const { return crowd_; }
    void setCrowd(bool crowd);

    void onEnable() override;

  protected:
    /// Shape values changed: the body is rebuilt before the next step.
    void shapeChanged();

  private:
    friend struct detail::PhysicsBody;
    friend class PhysicsSystem;

    Vec3 center_{};
    std::uint16_t group_ = 1;
    std::uint16_t mask_ = kAllCollisionGroups;
    bool crowd_ = false;
    detail::PhysicsBody* body_ = nullptr;  ///< owned by the PhysicsSystem while active
};

class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size, Vec3 center = {}) : size_(size) { setCenter(center); }
    /// Full edge lengths in local units.
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

  private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
  public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, Vec3 center = {}) : radius_(radius) { setCenter(center); }
    float radius() const { return radius_; }
    void setRadius(float radius);

  private:
    float radius_ = 0.5f;
};

enum class Axis { X, Y, Z };

class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, Axis axis = Axis::Y, Vec3 center = {})
        : radius_(radius), height_(height), axis_(axis) {
        setCenter(center);
    }
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// Full height, end caps included; never less than the diameter.
    float height() const { return height_; }
    void setHeight(float height);
    Axis axis() const { return axis_; }
    void setAxis(Axis axis);

  private:
    float radius_ = 0.5f;
    float height_ = 2;
    Axis axis_ = Axis::Y;
};

}  // namespace engine
