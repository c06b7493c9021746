#pragma once
// Internal: Bullet shapes for the collider components.

#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/core/math.h"
#include "engine/physics/colliders.h"

namespace engine {

/// What one collider's shape is made from: two keys that compare equal give the same shape, so
/// a shape kept from a body that went away can serve a new one. `kind` 0 is no shape.
struct ShapeKey {
    int kind = 0;
    Vec3 size{};
    Vec3 scale{};
    bool operator==(const ShapeKey&) const = default;
};
ShapeKey shapeKeyOf(const Collider& collider, Vec3 worldScale);

/// The collider's shape at the given world scale; `innerRadius` gets its smallest half-size.
std::unique_ptr<btCollisionShape> makeShape(const Collider& collider, Vec3 worldScale,
                                            float& innerRadius);

}  // namespace engine
