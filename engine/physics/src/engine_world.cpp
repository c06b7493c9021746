#include "engine_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "crowd_grid.h"
#include "physics_world.h"

namespace engine::detail {
namespace {

// The nearest hit ahead of a swept body: not itself, only what its filters and the world's pair
// filter let it meet and what pushes back on it, and only where it moves into the surface.
struct NearestAhead : btCollisionWorld::ClosestConvexResultCallback {
    NearestAhead(btCollisionObject& self, const btVector3& from, const btVector3& to,
                 btOverlappingPairCache& pairs, btDispatcher& dispatcher)
        : ClosestConvexResultCallback(from, to), self(self), pairs(pairs), dispatcher(dispatcher) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == &self || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (pairs.getOverlapFilterCallback() &&
            !pairs.needsBroadphaseCollision(proxy, self.getBroadphaseHandle()))
            return false;
        return dispatcher.needsCollision(&self, other) && dispatcher.needsResponse(&self, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit,
                             bool normalInWorldSpace) override {
        if (hit.m_hitCollisionObject == &self || !hit.m_hitCollisionObject->hasContactResponse())
            return 1;
        // Moving away from the surface (or hardly into it): no impact to stop at.
        const btVector3 motion = m_convexToWorld - m_convexFromWorld;
        if (hit.m_hitNormalLocal.dot(motion) >= -allowedPenetration) return 1;
        return ClosestConvexResultCallback::addSingleResult(hit, normalInWorldSpace);
    }

    btCollisionObject& self;
    btOverlappingPairCache& pairs;
    btDispatcher& dispatcher;
    btScalar allowedPenetration = 0;  ///< how far into a surface a hit may start
};

// A body of the world meets a crowd member when each one's group is in the other's mask; a
// crowd member kept in the world never meets one.
bool meets(int group, int mask, const CrowdGrid& crowd, std::size_t i) {
    return (group & kCrowdBit) == 0 && (crowd.group(i) & mask) != 0 && (group & crowd.mask(i)) != 0;
}

bool meetsAny(int group, int mask, const CrowdGrid& crowd) {
    return crowd.size() > 0 && (group & kCrowdBit) == 0 && (crowd.groups() & mask) != 0 &&
           (group & crowd.masks()) != 0;
}

}  // namespace

void EngineWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    if (!body->isKinematicObject()) {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        return;
    }
    // Bullet lists every non-static body for its motion, sleep and force passes, which skip
    // kinematic ones; with thousands of enemies those passes would cost more than the motion.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): skipping the dynamics world's list is the point
    btCollisionWorld::addCollisionObject(body, group, mask);
    // Bounds with the contact margin that every later refresh adds, as the step would give it.
    updateSingleAabb(body);
}

void EngineWorld::removeRigidBody(btRigidBody* body) {
    if (!boundsDue_.empty()) std::erase(boundsDue_, body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

// Bullet sweeps a fast body twice a step: once to put a contact ahead of it, which the solver
// honours so that the body stops at what it would hit, and once more while moving it. The first
// is enough, so this world moves bodies without the second sweep: one query per swept body.
void EngineWorld::integrateTransforms(btScalar timeStep) {
    thresholds_.resize(static_cast<std::size_t>(m_nonStaticRigidBodies.size()));
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        thresholds_[static_cast<std::size_t>(i)] = b->getCcdMotionThreshold();
        b->setCcdMotionThreshold(0);
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        m_nonStaticRigidBodies[i]->setCcdMotionThreshold(thresholds_[static_cast<std::size_t>(i)]);
    }
}

void EngineWorld::createPredictiveContacts(btScalar) {
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) sweepBody(*m_nonStaticRigidBodies[i]);
}

void EngineWorld::sweepBody(btRigidBody& body) {
    body.setHitFraction(1);
    if (!body.isActive() || body.isStaticOrKinematicObject()) return;
    if (!getDispatchInfo().m_useContinuous || !body.getCollisionShape()->isConvex()) return;
    // Where the step's motion prediction put the body (the world predicted every moving body
    // just before this pass, from the same velocities).
    const btTransform& predicted = body.getInterpolationWorldTransform();
    const btTransform& start = body.getWorldTransform();
    const btScalar threshold = body.getCcdSquareMotionThreshold();
    if (threshold == 0 || threshold >= (predicted.getOrigin() - start.getOrigin()).length2())
        return;

    // A sphere a little smaller than the body, swept without turning.
    const btTransform end(start.getBasis(), predicted.getOrigin());
    btSphereShape sphere(body.getCcdSweptSphereRadius());
    NearestAhead hit(body, start.getOrigin(), end.getOrigin(),
                     *getBroadphase()->getOverlappingPairCache(), *m_dispatcher1);
    hit.allowedPenetration = getDispatchInfo().m_allowedCcdPenetration;
    const btBroadphaseProxy& proxy = *body.getBroadphaseHandle();
    hit.m_collisionFilterGroup = proxy.m_collisionFilterGroup;
    hit.m_collisionFilterMask = proxy.m_collisionFilterMask;
    convexSweepTest(&sphere, start, end, hit);
    if (crowd_ && meetsAny(proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask, *crowd_)) {
        const Vec3 a = fromBt(start.getOrigin()), b = fromBt(end.getOrigin());
        const float r = sphere.getRadius();
        const Vec3 lo =
            Vec3{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)} - Vec3{r, r, r};
        const Vec3 hi =
            Vec3{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} + Vec3{r, r, r};
        crowd_->query(lo, hi, [&](std::size_t i) {
            if (!meets(proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask, *crowd_, i))
                return;
            btCollisionObject& member = crowd_->placed(i);
            // No penetration allowed in the cast itself, as the world's sweep above.
            objectQuerySingle(&sphere, start, end, &member, member.getCollisionShape(),
                              member.getWorldTransform(), hit, 0);
        });
    }
    if (!hit.hasHit() || !(hit.m_closestHitFraction < 1)) return;

    // A contact where the sweep touched, which the solver honours: the body stops there.
    const btCollisionObject& other = *hit.m_hitCollisionObject;
    const btVector3 travel = (predicted.getOrigin() - start.getOrigin()) * hit.m_closestHitFraction;
    const btVector3 atOther = start.getOrigin() + travel;
    btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, &other);
    btManifoldPoint point(btVector3(0, 0, 0), other.getWorldTransform().invXform(atOther),
                          hit.m_hitNormalWorld, travel.dot(-hit.m_hitNormalWorld));
    btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
    added.m_combinedRestitution = 0;
    added.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, &other);
    added.m_positionWorldOnA = start.getOrigin();
    added.m_positionWorldOnB = atOther;
    if (other.getBroadphaseHandle()) {
        m_predictiveManifolds.push_back(manifold);
    } else {
        crowdManifolds_.push_back(manifold);
    }
}

void EngineWorld::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    if (!crowd_ || crowd_->size() == 0) return;
    for (int i = 0; i < m_collisionObjects.size(); ++i) touchCrowd(*m_collisionObjects[i]);
}

void EngineWorld::touchCrowd(btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    const int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
    if (!meetsAny(group, mask, *crowd_)) return;
    // The world's bounds of the body: a swept body's reach to where it is going, as the world's
    // own pair search uses them; the exact test is where the body is now.
    crowd_->query(fromBt(proxy->m_aabbMin), fromBt(proxy->m_aabbMax), [&](std::size_t i) {
        if (!meets(group, mask, *crowd_, i)) return;
        btCollisionObject& member = crowd_->placed(i);
        const btCollisionObjectWrapper a(nullptr, object.getCollisionShape(), &object,
                                         object.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper b(nullptr, member.getCollisionShape(), &member,
                                         member.getWorldTransform(), -1, -1);
        // The algorithm keeps the pair's contact points (in a manifold of its own) until the
        // step's contacts have been read.
        btCollisionAlgorithm* test =
            m_dispatcher1->findAlgorithm(&a, &b, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!test) return;
        btManifoldResult result(&a, &b);
        test->processCollision(&a, &b, getDispatchInfo(), &result);
        manifoldScratch_.resize(0);
        test->getAllContactManifolds(manifoldScratch_);
        bool any = false;
        for (int k = 0; k < manifoldScratch_.size(); ++k)
            any = any || manifoldScratch_[k]->getNumContacts() > 0;
        if (any) {
            crowdTests_.push_back(test);
        } else {
            test->~btCollisionAlgorithm();
            m_dispatcher1->freeCollisionAlgorithm(test);
        }
    });
}

void EngineWorld::releaseCrowdContacts() {
    for (btPersistentManifold* m : crowdManifolds_) m_dispatcher1->releaseManifold(m);
    crowdManifolds_.clear();
    for (btCollisionAlgorithm* test : crowdTests_) {
        test->~btCollisionAlgorithm();  // releases the manifolds it made
        m_dispatcher1->freeCollisionAlgorithm(test);
    }
    crowdTests_.clear();
}

void EngineWorld::updateAabbs() {
    // The non-static list holds the dynamic bodies only (see addRigidBody).
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->isActive()) updateSingleAabb(b);
    }
    // Bodies far apart in memory, each reaching its broad-phase proxy: fetched a few ahead.
    const std::size_t n = boundsDue_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 8 < n) __builtin_prefetch(boundsDue_[i + 8]);
        if (i + 4 < n) __builtin_prefetch(boundsDue_[i + 4]->getBroadphaseHandle());
        updateSingleAabb(boundsDue_[i]);
    }
    boundsDue_.clear();
}

}  // namespace engine::detail
