/*
 * Stores changed collider values and asks the PhysicsSystem to rebuild the object's body when they
 * matter. Each setter returns early on an equal value, because a rebuild costs far more than the
 * comparison, and otherwise stores the value and calls shapeChanged. Without a PhysicsSystem the
 * values are simply kept.
 */
#include "engine/physics/colliders.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"

namespace engine {

void Collider::onEnable() {
    if (PhysicsSystem* physics = engine().findSystem<engine::PhysicsSystem>())
        physics->requestRebuild(gameObject());
}

void Collider::shapeChanged() {
    // A collider with no body that is inactive has nothing to rebuild; onEnable makes the request
    // once it is switched on.
    if (!body_ && !isActiveAndEnabled()) return;
    if (PhysicsSystem* physics = engine().findSystem<engine::PhysicsSystem>())
        physics->requestRebuild(gameObject());
}

void Collider::setCenter(Vec3 center) {
    if (center == center_) return;
    center_ = center;
    shapeChanged();
}

void Collider::setCollisionGroup(std::uint16_t group, std::uint16_t mask) {
    if (group == group_ && mask == mask_) return;
    group_ = group;
    mask_ = mask;
    // Not a change of shape, but the filter values reach the body by the same rebuild.
    shapeChanged();
}

void Collider::setCrowd(bool crowd) {
    if (crowd == crowd_) return;
    crowd_ = crowd;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 size) {
    if (size == size_) return;
    size_ = size;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (height == height_) return;
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setAxis(Axis axis) {
    if (axis == axis_) return;
    axis_ = axis;
    shapeChanged();
}

}  // namespace engine
