// Swept bodies: dynamic bodies the engine moves itself instead of Bullet. A sphere that ignores
// gravity, never turns and is swept continuously, and that meets only bodies moved by their
// Transforms (walls, crowd members, kinematic bodies), needs none of Bullet's solver, islands or
// pair search: it can push nothing and nothing pushes it but the surface it runs into. Each
// step it is swept from where it is to where its velocity takes it, against the world's bodies
// and the crowd members near that path, and stops at the nearest hit as the predictive contact
// of Bullet's own sweep would stop it (the same sweep, the same contact distance and impulse).
// The pairs it reports are those Bullet would: what the sweep ran into this step, and whatever
// touches it where the step began. A body that stops fitting (a new Bullet body that it would
// meet, gravity, turning) goes back to being a Bullet body through a rebuild.

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "crowd_grid.h"
#include "physics_world.h"

namespace engine {
namespace {

using detail::PhysicsBody;

bool meetsFilters(int groupA, int maskA, int groupB, int maskB) {
    return (groupA & maskB) != 0 && (groupB & maskA) != 0;
}

bool meetsMember(const PhysicsBody& b, const detail::CrowdGrid& crowd, std::size_t i) {
    return meetsFilters(b.group, b.mask, crowd.group(i), crowd.mask(i));
}

// The nearest hit ahead, taken only where the body moves into the surface (as the world's sweep
// of Bullet's bodies takes it, engine_world.cpp).
struct NearestAhead : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit,
                             bool normalInWorldSpace) override {
        const btVector3 motion = m_convexToWorld - m_convexFromWorld;
        if (hit.m_hitNormalLocal.dot(motion) >= -allowedPenetration) return 1;
        return ClosestConvexResultCallback::addSingleResult(hit, normalInWorldSpace);
    }

    btScalar allowedPenetration = 0;
};

// Each world body whose broad-phase bounds overlap a box and whose filters meet the body's.
template <class F>
struct WorldNear : btBroadphaseAabbCallback {
    WorldNear(const PhysicsBody& body, F& f) : body(body), f(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (meetsFilters(body.group, body.mask, proxy->m_collisionFilterGroup,
                         proxy->m_collisionFilterMask))
            f(*static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    const PhysicsBody& body;
    F& f;
};

template <class F>
void forWorldNear(btBroadphaseInterface& broadphase, const PhysicsBody& body, const btVector3& lo,
                  const btVector3& hi, F&& f) {
    WorldNear<F> near(body, f);
    broadphase.aabbTest(lo, hi, near);
}

}  // namespace

bool PhysicsSystem::Impl::fitsSwept(const PhysicsBody& b, const std::vector<Collider*>& active,
                                    int group, int mask) const {
    if (!b.dynamic || !b.rigidbody || active.size() != 1 || (group & detail::kCrowdBit) != 0)
        return false;
    const Rigidbody& rb = *b.rigidbody;
    if (rb.useGravity() || !rb.freezeRotation() ||
        rb.collisionDetection() != CollisionDetection::Continuous ||
        !(rb.angularVelocity_ == Vec3{}))
        return false;
    if (!b.shape || b.shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE || !(b.innerRadius > 0))
        return false;
    // Nothing that Bullet moves, and no other swept body, may meet it: those would push it.
    for (const auto& d : dynamic) {
        const btBroadphaseProxy* p = d->body->getBroadphaseHandle();
        if (p && meetsFilters(group, mask, p->m_collisionFilterGroup, p->m_collisionFilterMask))
            return false;
    }
    return std::none_of(swept.begin(), swept.end(), [&](const auto& s) {
        return meetsFilters(group, mask, s->group, s->mask);
    });
}

void PhysicsSystem::Impl::returnSweptMeeting(int group, int mask) {
    for (const auto& s : swept) {
        if (meetsFilters(group, mask, s->group, s->mask))
            pending.push_back({s->handle, s->objectId});
    }
}

void PhysicsSystem::Impl::addSweptBody(std::unique_ptr<PhysicsBody> b, int group, int mask) {
    b->swept = true;
    b->dynamic = false;  // not a Bullet body: its velocity stays the Rigidbody's own
    b->group = group;
    b->mask = mask;
    b->body.reset();
    if (b->outsideObject) {
        std::destroy_at(b->outsideObject.get());
        std::construct_at(b->outsideObject.get());
    } else {
        b->outsideObject = std::make_unique<btCollisionObject>();
    }
    const btTransform placed = b->worldTransformFor(b->lastPosition, b->lastRotation);
    b->outsideObject->setCollisionShape(b->shape.get());
    b->outsideObject->setUserPointer(b.get());
    b->outsideObject->setWorldTransform(placed);
    b->origin = placed.getOrigin();
    for (Collider* c : b->colliders) c->body_ = b.get();
    b->rigidbody->body_ = b.get();
    b->index = swept.size();
    swept.push_back(std::move(b));
}

void PhysicsSystem::Impl::readSwept(PhysicsBody& b) {
    const Transform& t = *b.transform;
    const std::uint64_t version = t.worldVersion();
    if (version == b.seenVersion) return;
    b.seenVersion = version;
    ++transformsRead;
    const Vec3 p = t.position();
    const Quat r = t.rotation();
    if (!(p == b.lastPosition) || !(r == b.lastRotation)) {
        b.lastPosition = p;
        b.lastRotation = r;
        b.origin = b.worldTransformFor(p, r).getOrigin();
    }
    if (!(t.lossyScale() == b.lastScale)) pending.push_back({b.handle, b.objectId});
}

void PhysicsSystem::Impl::stepSwept(btScalar dt) {
    sweptTouches.clear();
    if (swept.empty()) return;
    btBroadphaseInterface& broadphase = *world->getBroadphase();
    const btDispatcherInfo& info = world->getDispatchInfo();
    btManifoldArray manifolds;

    // Records the pair when the two touch where the body is now (Bullet's discrete test).
    auto touchTest = [&](PhysicsBody& b, const btCollisionObject& other) {
        const auto* otherRecord = static_cast<const PhysicsBody*>(other.getUserPointer());
        if (!otherRecord) return;
        btCollisionObject& self = *b.outsideObject;
        const btCollisionObjectWrapper wa(nullptr, self.getCollisionShape(), &self,
                                          self.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper wb(nullptr, other.getCollisionShape(), &other,
                                          other.getWorldTransform(), -1, -1);
        btCollisionAlgorithm* test =
            dispatcher->findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!test) return;
        btManifoldResult result(&wa, &wb);
        test->processCollision(&wa, &wb, info, &result);
        manifolds.resize(0);
        test->getAllContactManifolds(manifolds);
        bool touches = false;
        for (int k = 0; k < manifolds.size(); ++k)
            touches =
                touches || (manifolds[k]->getNumContacts() > 0 && detail::touching(*manifolds[k]));
        test->~btCollisionAlgorithm();  // releases the manifold it made
        dispatcher->freeCollisionAlgorithm(test);
        if (touches) sweptTouches.emplace_back(&b, otherRecord);
    };

    for (auto& record : swept) {
        PhysicsBody& b = *record;
        if (!b.rigidbody) continue;  // its Rigidbody went away: a rebuild is queued
        const btTransform start(toBt(b.lastRotation), b.origin);
        b.outsideObject->setWorldTransform(start);

        // What touches it where the step begins (within the contact breaking distance).
        btVector3 lo, hi;
        b.shape->getAabb(start, lo, hi);
        const btScalar reach = gContactBreakingThreshold;
        lo -= btVector3(reach, reach, reach);
        hi += btVector3(reach, reach, reach);
        forWorldNear(broadphase, b, lo, hi, [&](btCollisionObject& other) { touchTest(b, other); });
        crowdGrid.query(fromBt(lo), fromBt(hi), [&](std::size_t i) {
            if (meetsMember(b, crowdGrid, i)) touchTest(b, crowdGrid.placed(i));
        });

        btVector3 velocity = toBt(b.rigidbody->velocity_);
        const btVector3 end = b.origin + velocity * dt;
        if (end == b.origin) continue;

        // The sweep: a sphere a little smaller than the body, from here to where it is going.
        const btTransform to(start.getBasis(), end);
        const btSphereShape sphere(b.innerRadius * detail::kSweptFraction);
        NearestAhead hit(b.origin, end);
        hit.allowedPenetration = info.m_allowedCcdPenetration;
        const btScalar r = sphere.getRadius();
        btVector3 sweepLo = b.origin, sweepHi = b.origin;
        sweepLo.setMin(end);
        sweepHi.setMax(end);
        sweepLo -= btVector3(r, r, r);
        sweepHi += btVector3(r, r, r);
        // No penetration allowed in the cast itself, as in the world's sweep of Bullet's bodies.
        forWorldNear(broadphase, b, sweepLo, sweepHi, [&](btCollisionObject& other) {
            if (!other.hasContactResponse()) return;
            btCollisionWorld::objectQuerySingle(&sphere, start, to, &other,
                                                other.getCollisionShape(),
                                                other.getWorldTransform(), hit, 0);
        });
        crowdGrid.query(fromBt(sweepLo), fromBt(sweepHi), [&](std::size_t i) {
            if (!meetsMember(b, crowdGrid, i)) return;
            btCollisionObject& member = crowdGrid.placed(i);
            btCollisionWorld::objectQuerySingle(&sphere, start, to, &member,
                                                member.getCollisionShape(),
                                                member.getWorldTransform(), hit, 0);
        });

        if (hit.hasHit() && hit.m_closestHitFraction < 1) {
            // The stop a contact placed where the sweep touched gives: the speed into the
            // surface is cut to what closes the gap in this step (no bounce), and friction takes
            // from the sliding speed what that cut allows.
            const btCollisionObject& other = *hit.m_hitCollisionObject;
            const btVector3 n = hit.m_hitNormalWorld;
            const btVector3 travel = (end - b.origin) * hit.m_closestHitFraction;
            const btScalar gap = travel.dot(-n);
            btVector3 otherVelocity(0, 0, 0);
            if (const btRigidBody* moving = btRigidBody::upcast(&other))
                otherVelocity = moving->getVelocityInLocalPoint(b.origin + travel -
                                                                moving->getCenterOfMassPosition());
            const btVector3 relative = velocity - otherVelocity;
            const btScalar cut = -relative.dot(n) - gap / dt;
            if (cut > 0) {
                velocity += n * cut;
                const btVector3 along =
                    (velocity - otherVelocity) - n * (velocity - otherVelocity).dot(n);
                const btScalar slide = along.length();
                const btScalar friction =
                    gCalculateCombinedFrictionCallback(b.outsideObject.get(), &other) * cut;
                if (slide > 0) velocity -= along * (std::min(slide, friction) / slide);
                if (const auto* otherRecord =
                        static_cast<const PhysicsBody*>(other.getUserPointer()))
                    sweptTouches.emplace_back(&b, otherRecord);
            }
        }
        b.origin += velocity * dt;
        b.rigidbody->velocity_ = fromBt(velocity);
    }
}

void PhysicsSystem::Impl::writeBackSwept() {
    for (auto& record : swept) {
        PhysicsBody& b = *record;
        const Vec3 p = fromBt(b.origin) - b.lastRotation.rotate(b.offset);
        if (p == b.lastPosition) continue;
        b.transform->setPosition(p);
        b.lastPosition = b.transform->position();
        b.seenVersion = b.transform->worldVersion();
    }
}

}  // namespace engine
