#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "physics_world.h"

namespace engine {

using detail::PhysicsBody;

namespace {

// The nearest hit; between hits at the same distance (a child's collider the same as its
// parent's) the object made first, whatever order Bullet's tree visits them in. Bullet offers a
// hit only when it is nearer than the best so far, so the bar is kept just past the best.
struct NearestRayHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar best = 1;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        auto idOf = [](const btCollisionObject* o) {
            auto* b = static_cast<const PhysicsBody*>(o->getUserPointer());
            return b ? b->objectId : ~std::uint64_t{0};
        };
        const bool nearer = r.m_hitFraction < best;
        // Before the first accepted hit there is nothing to tie with, hence the null check. An
        // object without a PhysicsBody gets the highest id and so loses ties.
        if (nearer || (m_collisionObject && idOf(r.m_collisionObject) < idOf(m_collisionObject))) {
            best = r.m_hitFraction;
            ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        // The base call leaves the bar at the hit itself, where Bullet would drop later hits at an
        // equal distance. One float step past best lets them reach the id comparison.
        m_closestHitFraction = std::nextafter(best, btScalar(2));
        return m_closestHitFraction;
    }
};

}  // namespace

std::string_view broadphaseName(Broadphase broadphase) {
    switch (broadphase) {
        case Broadphase::DynamicTree:
            return "DynamicTree";
        case Broadphase::DynamicTreeDeferred:
            return "DynamicTreeDeferred";
        case Broadphase::SweepAndPrune:
            return "SweepAndPrune";
        case Broadphase::SweepAndPrune32:
            return "SweepAndPrune32";
    }
    return "?";
}

PhysicsSystem::PhysicsSystem(PhysicsSettings settings)
    : PhysicsSystem(Engine::current(), settings) {}

// Impl is built from settings_, so the class has to declare settings_ before impl_.
PhysicsSystem::PhysicsSystem(Engine& engine, PhysicsSettings settings)
    : engine_(&engine), settings_(settings), impl_(std::make_unique<Impl>(*this, settings_)) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::setGravity(Vec3 gravity) {
    settings_.gravity = gravity;
    impl_->world->setGravity(toBt(gravity));
    // Each dynamic body decides again from its Rigidbody, so one that does not use gravity stays
    // at zero.
    for (auto& b : impl_->dynamic) b->applyGravity(toBt(gravity));
}

void PhysicsSystem::onPhase(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    accumulator_ += engine_->clock().deltaTime();
    // Float frame deltas do not add up to whole steps exactly.
    constexpr double kSlack = 1e-6;
    int steps = 0;
    // With a fixedStep of 0.02, a 0.05 frame runs two steps and carries 0.01 over to the next
    // frame.
    while (accumulator_ + kSlack >= settings_.fixedStep && steps < settings_.maxStepsPerFrame) {
        fixedStep();
        accumulator_ -= settings_.fixedStep;
        ++steps;
    }
    // Reached when maxStepsPerFrame cut the loop short: the whole steps still owed are dropped and
    // only the fraction stays, so a slow frame does not burden the following ones.
    if (accumulator_ >= settings_.fixedStep)
        accumulator_ = std::fmod(accumulator_, settings_.fixedStep);
    // A step taken on the slack leaves a tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;
}

void PhysicsSystem::fixedStep() {
    ++steps_;
    impl_->step(settings_.fixedStep);
}

void PhysicsSystem::Impl::scanObjects() {
    owner.engine_->forEachObject([this](GameObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (o.getComponent<Collider>()) queue(o);
        return true;
    });
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint16_t mask) {
    Vec3 dir = direction.normalized();
    if (dir == Vec3{} || !(maxDistance > 0)) return std::nullopt;
    if (impl_->needsScan) {
        impl_->needsScan = false;
        impl_->scanObjects();
    }
    impl_->flushPending();
    impl_->syncFromTransforms();
    impl_->flushPending();

    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    NearestRayHit hit(from, to);
    hit.m_collisionFilterGroup = kAllCollisionGroups;
    hit.m_collisionFilterMask = mask;
    impl_->world->rayTest(from, to, hit);
    // The crowd is outside the world: its members whose bounds the ray's box touches are tried
    // one by one (a query between steps, so a pass over the flat bounds rather than the grid).
    const detail::CrowdGrid& crowd = impl_->crowdGrid;
    const Vec3 end = origin + dir * maxDistance;
    const Vec3 lo{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)};
    const Vec3 hi{std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)};
    const btTransform rayFrom(btQuaternion::getIdentity(), from);
    const btTransform rayTo(btQuaternion::getIdentity(), to);
    crowd.scan(lo, hi, [&](std::size_t i) {
        if ((crowd.group(i) & mask) == 0) return;
        btCollisionObject& member = crowd.placed(i);
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, &member, member.getCollisionShape(),
                                        member.getWorldTransform(), hit);
    });
    // Swept bodies are outside the world too: a few, each tried where it is.
    for (const auto& b : impl_->swept) {
        if ((b->group & mask) == 0) continue;
        btCollisionObject& object = *b->outsideObject;
        object.setWorldTransform(btTransform(toBt(b->lastRotation), b->origin));
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, &object, object.getCollisionShape(),
                                        object.getWorldTransform(), hit);
    }
    if (!hit.hasHit()) return std::nullopt;
    auto* body = static_cast<const PhysicsBody*>(hit.m_collisionObject->getUserPointer());
    if (!body) return std::nullopt;
    RaycastHit out;
    out.object = body->handle;
    out.point = fromBt(hit.m_hitPointWorld);
    out.normal = fromBt(hit.m_hitNormalWorld);
    out.distance = hit.best * maxDistance;
    return out;
}

std::size_t PhysicsSystem::bodyCount() const {
    return impl_->kinematic.size() + impl_->dynamic.size() + impl_->crowd.size() +
           impl_->swept.size();
}

std::size_t PhysicsSystem::sweptBodyCount() const {
    return impl_->swept.size();
}

std::size_t PhysicsSystem::transformsRead() const {
    return impl_->transformsRead;
}

bool PhysicsSystem::hasBody(const GameObject& object) const {
    return impl_->bodyOf(object) != nullptr;
}

void PhysicsSystem::requestRebuild(GameObject& object) {
    impl_->queue(object);
}

void PhysicsSystem::onComponentDeactivated(Component& c) {
    // The queued rebuild gives the object a new body if it has other active colliders.
    if (auto* col = impl_->colliderKind.as(c)) {
        // Out of the world at once: a collider disabled in a contact callback meets nothing more.
        if (col->body_) impl_->removeBody(*col->body_, true);
    } else if (auto* rb = impl_->rigidbodyKind.as(c)) {
        if (PhysicsBody* b = rb->body_) {
            if (b->dynamic) {
                rb->velocity_ = fromBt(b->body->getLinearVelocity());
                rb->angularVelocity_ = fromBt(b->body->getAngularVelocity());
            }
            // The body stays in the world until the next flush, so both links are cut now:
            // removeBody must not write velocities into this Rigidbody later.
            b->rigidbody = nullptr;
            rb->body_ = nullptr;
            impl_->queue(c.gameObject());
        }
    }
}

void PhysicsSystem::onComponentDestroyed(Component& c) {
    // Deactivation has normally dropped the body already; this covers a body left behind.
    onComponentDeactivated(c);
}

}  // namespace engine
