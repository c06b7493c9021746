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

// The first touch of a moving point with a sphere of radius `rho` about `q`, as a fraction of the
// move `a` -> `a + d` (0 when it starts inside).
bool pointMeetsSphere(const btVector3& a, const btVector3& d, const btVector3& q, btScalar rho,
                      btScalar& t) {
    const btVector3 m = a - q;
    const btScalar c = m.length2() - rho * rho;
    if (c <= 0) {
        t = 0;
        return true;
    }
    const btScalar b = m.dot(d);
    const btScalar dd = d.length2();
    const btScalar disc = b * b - dd * c;
    if (b >= 0 || disc < 0 || dd == 0) return false;
    t = (-b - std::sqrt(disc)) / dd;
    return t <= 1;
}

// The first touch of a moving point with a box edge along `axis` (the other two coordinates at
// `edge`, the axis's own from -c to c) grown by `rho`: a capsule, its round ends included.
bool pointMeetsEdge(const btVector3& a, const btVector3& d, const btVector3& c, int axis,
                    const btVector3& edge, btScalar rho, btScalar& t) {
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    bool found = false;
    t = 2;
    // The side: a cylinder about the edge's line, met within the edge's length.
    const btScalar mi = a[i] - edge[i], mj = a[j] - edge[j];
    const btScalar dd = d[i] * d[i] + d[j] * d[j];
    const btScalar cc = mi * mi + mj * mj - rho * rho;
    const btScalar b = mi * d[i] + mj * d[j];
    btScalar side = -1;
    if (cc <= 0) {
        side = 0;
    } else if (dd > 0 && b < 0 && b * b - dd * cc >= 0) {
        side = (-b - std::sqrt(b * b - dd * cc)) / dd;
    }
    if (side >= 0 && side <= 1) {
        const btScalar along = a[axis] + d[axis] * side;
        if (along >= -c[axis] && along <= c[axis]) {
            t = side;
            found = true;
        }
    }
    // The ends: spheres about the edge's corners.
    for (const btScalar end : {-c[axis], c[axis]}) {
        btVector3 corner = edge;
        corner[axis] = end;
        btScalar at = 0;
        if (pointMeetsSphere(a, d, corner, rho, at) && at < t) {
            t = at;
            found = true;
        }
    }
    return found;
}

// The first touch of a sphere of radius `r` moving from `from` to `to` with a box shape placed at
// `placed`. Bullet's box keeps its margin as rounded edges and corners, so the moving centre
// meets the box's inner core grown by the margin and `r`: the box grown by that much where a
// face is met first, a capsule about an edge or a sphere about a corner where not. The normal
// points out of the box at the touch.
bool sweepSphereBox(const btVector3& from, const btVector3& to, btScalar r, const btBoxShape& box,
                    const btTransform& placed, btScalar& fraction, btVector3& normal) {
    const btMatrix3x3& basis = placed.getBasis();
    const btVector3 a = placed.invXform(from);
    const btVector3 d = (to - from) * basis;  // the move in the box's frame
    const btVector3& c = box.getHalfExtentsWithoutMargin();
    const btScalar rho = box.getMargin() + r;
    btScalar t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
        const btScalar lo = -c[k] - rho, hi = c[k] + rho;
        if (d[k] == 0) {
            if (a[k] < lo || a[k] > hi) return false;
            continue;
        }
        btScalar ta = (lo - a[k]) / d[k], tb = (hi - a[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    btVector3 p = a + d * t0;
    int outside = 0;
    btVector3 side(0, 0, 0);  // -1, 0 or 1: below, within or above the core on each axis
    for (int k = 0; k < 3; ++k) {
        side[k] = p[k] < -c[k] ? -1 : p[k] > c[k] ? 1 : 0;
        outside += side[k] != 0 ? 1 : 0;
    }
    btScalar t = t0;
    if (outside >= 2) {
        // Past an edge or a corner of the core where the grown box is entered: the rounded
        // edges there (one, or the three at the corner) decide.
        bool found = false;
        t = 2;
        for (int axis = 0; axis < 3; ++axis) {
            const int i = (axis + 1) % 3, j = (axis + 2) % 3;
            if (side[i] == 0 || side[j] == 0) continue;
            if (outside == 2 && side[axis] != 0) continue;
            btVector3 edge(0, 0, 0);
            edge[i] = side[i] * c[i];
            edge[j] = side[j] * c[j];
            btScalar at = 0;
            if (pointMeetsEdge(a, d, c, axis, edge, rho, at) && at < t) {
                t = at;
                found = true;
            }
        }
        if (!found) return false;
        p = a + d * t;
    }
    // Out of the box: from the core's nearest point; inside its core: the nearest face.
    btVector3 nearest = p;
    nearest.setMax(-c);
    nearest.setMin(c);
    btVector3 n = p - nearest;
    if (n.length2() > btScalar(1e-12)) {
        n.normalize();
    } else {
        int k = 0;
        btScalar least = c[0] - std::fabs(p[0]);
        for (int m = 1; m < 3; ++m) {
            if (c[m] - std::fabs(p[m]) < least) {
                least = c[m] - std::fabs(p[m]);
                k = m;
            }
        }
        n = btVector3(0, 0, 0);
        n[k] = p[k] < 0 ? -1 : 1;
    }
    fraction = t;
    normal = basis * n;
    return true;
}

// The sweep of a sphere against one body: worked out for a box, Bullet's cast for other shapes.
void sweepAgainst(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                  btCollisionObject& other, btCollisionWorld::ClosestConvexResultCallback& hit) {
    const btCollisionShape& shape = *other.getCollisionShape();
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) {
        // No penetration allowed in the cast itself, as in the world's sweep of Bullet's bodies.
        btCollisionWorld::objectQuerySingle(&sphere, from, to, &other, &shape,
                                            other.getWorldTransform(), hit, 0);
        return;
    }
    btScalar fraction = 1;
    btVector3 normal;
    if (!sweepSphereBox(from.getOrigin(), to.getOrigin(), sphere.getRadius(),
                        static_cast<const btBoxShape&>(shape), other.getWorldTransform(), fraction,
                        normal) ||
        !(fraction < hit.m_closestHitFraction))
        return;
    const btVector3 at =
        from.getOrigin().lerp(to.getOrigin(), fraction) - normal * sphere.getRadius();
    btCollisionWorld::LocalConvexResult result(&other, nullptr, normal, at, fraction);
    hit.addSingleResult(result, true);
}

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
    b->freshOutsideObject();
    const btTransform placed = b->worldTransformFor(b->lastPosition, b->lastRotation);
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
    const btContactSolverInfo& solverInfo = world->getSolverInfo();
    btManifoldArray manifolds;

    // What one contact does to the body, as Bullet's solver does it against a body that is not
    // pushed back (at rest, or moved by its Transform at `otherVelocity`): the speed into the
    // surface along `n` is raised to at least `least`, with no bounce, and friction takes from
    // the sliding speed what that cut allows. True when the contact pushed.
    auto stop = [](PhysicsBody& b, btVector3& velocity, const btVector3& otherVelocity,
                   const btVector3& n, btScalar least, const btCollisionObject& other) {
        const btScalar cut = least - (velocity - otherVelocity).dot(n);
        if (!(cut > 0)) return false;
        velocity += n * cut;
        const btVector3 relative = velocity - otherVelocity;
        const btVector3 along = relative - n * relative.dot(n);
        const btScalar slide = along.length();
        const btScalar friction =
            gCalculateCombinedFrictionCallback(b.outsideObject.get(), &other) * cut;
        if (slide > 0) velocity -= along * (std::min(slide, friction) / slide);
        return true;
    };
    auto velocityOf = [](const btCollisionObject& other, const btVector3& at) {
        const btRigidBody* moving = btRigidBody::upcast(&other);
        return moving ? moving->getVelocityInLocalPoint(at - moving->getCenterOfMassPosition())
                      : btVector3(0, 0, 0);
    };

    // Bullet's discrete test where the step begins: records the pair when the two touch, and
    // answers each contact point as Bullet's solver would (a gap may close at most this step;
    // a shallow overlap is pushed apart through the velocity, a deeper one through the place).
    auto touchTest = [&](PhysicsBody& b, const btCollisionObject& other, btVector3& velocity,
                         btVector3& push) {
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
        for (int k = 0; k < manifolds.size(); ++k) {
            const btPersistentManifold& m = *manifolds[k];
            touches = touches || (m.getNumContacts() > 0 && detail::touching(m));
            if (!other.hasContactResponse()) continue;
            for (int j = 0; j < m.getNumContacts(); ++j) {
                const btManifoldPoint& point = m.getContactPoint(j);
                // The normal from the other body towards this one.
                const btVector3 n =
                    m.getBody0() == &self ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                const btScalar distance = point.getDistance();
                btScalar least = -distance / dt;
                if (distance <= 0) {
                    const bool deep = solverInfo.m_splitImpulse &&
                                      distance <= solverInfo.m_splitImpulsePenetrationThreshold;
                    least = deep ? 0 : -distance * solverInfo.m_erp / dt;
                    if (deep) push += n * (-distance * solverInfo.m_erp2);
                }
                stop(b, velocity, velocityOf(other, b.origin), n, least, other);
            }
        }
        test->~btCollisionAlgorithm();  // releases the manifold it made
        dispatcher->freeCollisionAlgorithm(test);
        if (touches) sweptTouches.emplace_back(&b, otherRecord);
    };

    for (auto& record : swept) {
        PhysicsBody& b = *record;
        if (!b.rigidbody) continue;  // its Rigidbody went away: a rebuild is queued
        const btTransform start(toBt(b.lastRotation), b.origin);
        b.outsideObject->setWorldTransform(start);
        btVector3 velocity = toBt(b.rigidbody->velocity_);
        // The velocity the sweep predicts the move with, as Bullet predicts it before solving.
        const btVector3 end = b.origin + velocity * dt;
        btVector3 push(0, 0, 0);

        // What touches it where the step begins (within the contact breaking distance).
        btVector3 lo, hi;
        b.shape->getAabb(start, lo, hi);
        const btScalar reach = gContactBreakingThreshold;
        lo -= btVector3(reach, reach, reach);
        hi += btVector3(reach, reach, reach);
        forWorldNear(broadphase, b, lo, hi,
                     [&](btCollisionObject& other) { touchTest(b, other, velocity, push); });
        crowdGrid.query(fromBt(lo), fromBt(hi), [&](std::size_t i) {
            if (meetsMember(b, crowdGrid, i)) touchTest(b, crowdGrid.placed(i), velocity, push);
        });

        if (!(end == b.origin)) {
            // The sweep: a sphere a little smaller than the body, from here to where it goes.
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
            forWorldNear(broadphase, b, sweepLo, sweepHi, [&](btCollisionObject& other) {
                if (other.hasContactResponse()) sweepAgainst(sphere, start, to, other, hit);
            });
            crowdGrid.query(fromBt(sweepLo), fromBt(sweepHi), [&](std::size_t i) {
                if (meetsMember(b, crowdGrid, i))
                    sweepAgainst(sphere, start, to, crowdGrid.placed(i), hit);
            });
            if (hit.hasHit() && hit.m_closestHitFraction < 1) {
                // A contact where the sweep touched: the gap to it may close this step, no more.
                const btCollisionObject& other = *hit.m_hitCollisionObject;
                const btVector3 n = hit.m_hitNormalWorld;
                const btVector3 travel = (end - b.origin) * hit.m_closestHitFraction;
                const btVector3 otherVelocity = velocityOf(other, b.origin + travel);
                const auto* otherRecord = static_cast<const PhysicsBody*>(other.getUserPointer());
                if (stop(b, velocity, otherVelocity, n, -travel.dot(-n) / dt, other) && otherRecord)
                    sweptTouches.emplace_back(&b, otherRecord);
            }
        }
        if (velocity == btVector3(0, 0, 0) && push == btVector3(0, 0, 0)) {
            b.rigidbody->velocity_ = Vec3{};
            continue;
        }
        b.origin += velocity * dt + push;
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
