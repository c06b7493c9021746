#pragma once
// Internal: Bullet shapes for the collider components.

#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/core/math.h"
#include "engine/physics/colliders.h"

namespace engine {

/// The collider's shape at the given world scale; `innerRadius` gets its smallest half-size.
std::unique_ptr<btCollisionShape> makeShape(const Collider& collider, Vec3 worldScale,
                                            float& innerRadius);

}  // namespace engine
