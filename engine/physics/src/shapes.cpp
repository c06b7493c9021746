/*
 * Builds the Bullet shape for a box, sphere or capsule collider at a world scale, and a key from
 * the same inputs for finding a reusable shape. Both paths drop the signs of the scale, so a
 * mirrored object gets the same key and shape as an unmirrored one. Whatever affects a shape here
 * must also show in its key.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Lower limit for half-sizes and radii: a box with zero height still becomes 0.002 thick.
constexpr float kMinExtent = 1e-3f;

Vec3 absolute(Vec3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

std::unique_ptr<btCollisionShape> makeBox(const BoxCollider& c, Vec3 s, float& inner) {
    Vec3 half = scale(absolute(c.size()), s) * 0.5f;
    half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
            std::max(half.z, kMinExtent)};
    // Also sets the margin below: 0.1 gives 0.02, and from 0.2 upwards it stays 0.04.
    inner = std::min({half.x, half.y, half.z});
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    shape->setMargin(std::min(0.04f, inner * 0.2f));
    return shape;
}

std::unique_ptr<btCollisionShape> makeSphere(const SphereCollider& c, Vec3 s, float& inner) {
    // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2) gives 1.5.
    float r = std::max(std::fabs(c.radius()) * std::max({s.x, s.y, s.z}), kMinExtent);
    inner = r;
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> makeCapsule(const CapsuleCollider& c, Vec3 s, float& inner) {
    float along = c.axis() == Axis::X ? s.x : c.axis() == Axis::Y ? s.y : s.z;
    float across = c.axis() == Axis::X   ? std::max(s.y, s.z)
                   : c.axis() == Axis::Y ? std::max(s.x, s.z)
                                         : std::max(s.x, s.y);
    float r = std::max(std::fabs(c.radius()) * across, kMinExtent);
    // The height includes both round ends, while Bullet wants only the part between them: height 2
    // with radius 0.5 leaves 1. A height under twice the radius leaves 0, which is a sphere.
    float cylinder = std::max(0.0f, std::fabs(c.height()) * along - 2 * r);
    inner = r;
    switch (c.axis()) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        case Axis::Y:
            break;
    }
    // Bullet's plain capsule runs along Y.
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

}  // namespace

ShapeKey shapeKeyOf(const Collider& collider, Vec3 worldScale) {
    Vec3 s = absolute(worldScale);
    if (auto* b = dynamic_cast<const BoxCollider*>(&collider)) return {1, b->size(), s};
    if (auto* sp = dynamic_cast<const SphereCollider*>(&collider))
        return {2, {sp->radius(), 0, 0}, s};
    // The axis is part of the kind, so equal capsules lying along different axes never share a
    // key.
    if (auto* c = dynamic_cast<const CapsuleCollider*>(&collider))
        return {3 + static_cast<int>(c->axis()), {c->radius(), c->height(), 0}, s};
    return {};
}

std::unique_ptr<btCollisionShape> makeShape(const Collider& collider, Vec3 worldScale,
                                            float& innerRadius) {
    Vec3 s = absolute(worldScale);
    if (auto* b = dynamic_cast<const BoxCollider*>(&collider)) return makeBox(*b, s, innerRadius);
    if (auto* sp = dynamic_cast<const SphereCollider*>(&collider))
        return makeSphere(*sp, s, innerRadius);
    if (auto* c = dynamic_cast<const CapsuleCollider*>(&collider))
        return makeCapsule(*c, s, innerRadius);
    // For other collider types innerRadius is left as the caller had it.
    return nullptr;
}

}  // namespace engine
