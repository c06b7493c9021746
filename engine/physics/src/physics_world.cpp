/*
 * Turns objects with active colliders into physics bodies and carries them through each fixed
 * step. Changes wait in pending until flushPending rebuilds the objects from nothing, and rebuild
 * puts the new body among the kinematic, dynamic, crowd or swept ones; the first two are Bullet
 * rigid bodies inside the world. A step reads moved Transforms into the bodies, simulates, writes
 * dynamic poses back and then delivers contacts. Records of removed bodies are kept for reuse, so
 * a following rebuild can take over a shape made from the same key. Each record's index must match
 * its place in its list.
 */
#include "physics_world.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine_world.h"
#include "shapes.h"

namespace engine {
namespace {

// Bullet's group and mask test, and never two crowd members kept in the world.
struct CrowdFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // The pair is refused when both groups carry the bit; one crowd member against an ordinary
        // body goes on to the mask test.
        if ((a->m_collisionFilterGroup & b->m_collisionFilterGroup & detail::kCrowdBit) != 0)
            return false;
        // Both sides must agree: group 1 with mask 2 meets group 2 with mask 1, but not group 2
        // with mask 4.
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
               (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    }
};

// The sweep-and-prune kinds need the world's bounds and a fixed limit on how many bodies they can
// hold; the tree has neither, so worldMin and worldMax do not affect it.
std::unique_ptr<btBroadphaseInterface> makeBroadphase(const PhysicsSettings& s) {
    btVector3 lo = toBt(s.worldMin), hi = toBt(s.worldMax);
    switch (s.broadphase) {
        case Broadphase::SweepAndPrune:
            return std::make_unique<btAxisSweep3>(lo, hi, 16384);
        case Broadphase::SweepAndPrune32:
            return std::make_unique<bt32BitAxisSweep3>(lo, hi, 200000);
        case Broadphase::DynamicTree:
        case Broadphase::DynamicTreeDeferred:
            break;
    }
    // Both tree settings end here and differ in one flag, which delays the search for new pairs
    // from the moment a body moves to the collision pass.
    auto tree = std::make_unique<btDbvtBroadphase>();
    tree->m_deferedcollide = s.broadphase == Broadphase::DynamicTreeDeferred;
    tree->m_prediction = s.treePrediction;
    return tree;
}

// The shape's half-size in its own frame (its margin included).
Vec3 localHalfSize(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    return fromBt((hi - lo) * btScalar(0.5));
}

// Sweep settings: a body is swept when one step moves it farther than the threshold, with a
// sphere a little smaller than itself (kSweptFraction).
constexpr float kContinuousThreshold = 0.1f;

}  // namespace

namespace detail {

// The threshold is the distance in one step beyond which a body is swept, and zero turns sweeping
// off. With an inner radius of 0.5, Automatic sweeps past 0.5 and Continuous past 0.1; with an
// inner radius of 0.05 both use 0.05.
void PhysicsBody::applyCollisionDetection() {
    CollisionDetection mode =
        rigidbody ? rigidbody->collisionDetection() : CollisionDetection::Discrete;
    switch (mode) {
        case CollisionDetection::Automatic:
            body->setCcdMotionThreshold(innerRadius);
            break;
        case CollisionDetection::Continuous:
            body->setCcdMotionThreshold(std::min(kContinuousThreshold, innerRadius));
            break;
        case CollisionDetection::Discrete:
            body->setCcdMotionThreshold(0);
            break;
    }
    body->setCcdSweptSphereRadius(innerRadius * detail::kSweptFraction);
}

// Without a Rigidbody, or with its gravity off, the body gets zero gravity. The flag must go with
// it, because Bullet hands the world's gravity to unflagged bodies when they are added or when the
// world's gravity changes.
void PhysicsBody::applyGravity(const btVector3& worldGravity) {
    bool use = rigidbody && rigidbody->useGravity();
    body->setGravity(use ? worldGravity : btVector3(0, 0, 0));
    body->setFlags(use ? (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                       : (body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
}

// Makes the record one that lives outside the world, so its rigid body is freed and must already
// have left the world. The shape must be set beforehand. The user pointer is the record's own
// address, which holds because records are passed around by unique_ptr and do not move.
btCollisionObject& PhysicsBody::freshOutsideObject() {
    body.reset();
    if (outsideObject) {
        // Rebuilding in place saves an allocation and resets all state to Bullet's defaults, so
        // callers must set again whatever else they need, as addCrowdMember does with the
        // activation state.
        std::destroy_at(outsideObject.get());
        std::construct_at(outsideObject.get());
    } else {
        outsideObject = std::make_unique<btCollisionObject>();
    }
    outsideObject->setCollisionShape(shape.get());
    outsideObject->setUserPointer(this);
    return *outsideObject;
}

}  // namespace detail

using detail::PhysicsBody;

// Each part takes raw pointers to the ones made before it, so the order of creation matters, and
// those parts, the filter and the crowd grid must outlive their use by the world.
PhysicsSystem::Impl::Impl(PhysicsSystem& o, const PhysicsSettings& settings) : owner(o) {
    (void)bulletMemoryInstalled();
    // Pools for 1,024 pairs of touching bodies at once, a quarter of Bullet's default, which
    // takes 4.4 MB; pairs beyond them are allocated one by one.
    configuration = std::make_unique<btDefaultCollisionConfiguration>([] {
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return pools;
    }());
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = makeBroadphase(settings);
    filter = std::make_unique<CrowdFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<detail::EngineWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                  configuration.get());
    world->setGravity(toBt(settings.gravity));
    world->setCrowd(&crowdGrid);
}

// Crowd contacts go first because they refer to members about to be freed, and bodies leave the
// world before their records die. Components can outlive the system, so their back pointers are
// cleared.
PhysicsSystem::Impl::~Impl() {
    world->releaseCrowdContacts();
    for (auto* list : {&kinematic, &dynamic, &crowd, &swept}) {
        for (auto& b : *list) {
            if (b->body) world->removeRigidBody(b->body.get());
            for (Collider* c : b->colliders) c->body_ = nullptr;
            if (b->rigidbody) b->rigidbody->body_ = nullptr;
        }
        list->clear();
    }
}

// All active colliders of an object share one body, so the first one that has a body answers for
// the object. The result is null when none has.
PhysicsBody* PhysicsSystem::Impl::bodyOf(const GameObject& object) const {
    for (auto& c : object.components()) {
        if (auto* col = colliderKind.as(*c); col && col->body_) return col->body_;
    }
    return nullptr;
}

// The record is recycled or freed by the end, so the reference must not be used after the call.
// Pass queueRebuild when the object may still deserve a body from its remaining colliders.
void PhysicsSystem::Impl::removeBody(PhysicsBody& b, bool queueRebuild) {
    if (delivering) removedWhileDelivering.push_back(b.objectId);
    if (b.body) world->removeRigidBody(b.body.get());
    for (Collider* c : b.colliders) c->body_ = nullptr;
    if (b.rigidbody) {
        if (b.dynamic) {
            // The velocity is saved in the component, from which rebuild gives it to the next
            // body, so a rebuild for a changed scale does not stop a moving object.
            b.rigidbody->velocity_ = fromBt(b.body->getLinearVelocity());
            b.rigidbody->angularVelocity_ = fromBt(b.body->getAngularVelocity());
        }
        b.rigidbody->body_ = nullptr;
    }
    if (queueRebuild && b.handle) pending.push_back({b.handle, b.objectId});
    auto& list = b.crowd ? crowd : b.swept ? swept : b.dynamic ? dynamic : kinematic;
    std::size_t i = b.index;
    // The same index serves the grid and the crowd list, so both must drop the member together.
    if (b.crowd) crowdGrid.removeAt(i);
    // The last record fills the gap: removing index 2 of 5 moves the record at 4 to 2 and corrects
    // its index. Removal therefore costs the same at any place but changes the list's order.
    if (i != list.size() - 1) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    std::unique_ptr<PhysicsBody> removed = std::move(list.back());
    list.pop_back();
    keepRecord(std::move(removed));
}

void PhysicsSystem::Impl::keepRecord(std::unique_ptr<PhysicsBody> record) {
    if (keptRecords.size() >= kKeptRecords) return;  // freed here
    // Only the storage stays: the shape, the body (out of the world), a crowd member's object
    // and the collider list.
    std::unique_ptr<btCollisionShape> shape = std::move(record->shape);
    // A compound shape points to its parts without owning them, so they must stay alive as long as
    // it does.
    std::vector<std::unique_ptr<btCollisionShape>> childShapes = std::move(record->childShapes);
    std::unique_ptr<btRigidBody> body = std::move(record->body);
    std::unique_ptr<btCollisionObject> outsideObject = std::move(record->outsideObject);
    std::vector<Collider*> colliders = std::move(record->colliders);
    const ShapeKey key = record->shapeKey;
    const float inner = record->innerRadius;
    *record = PhysicsBody{};
    record->shape = std::move(shape);
    record->childShapes = std::move(childShapes);
    record->body = std::move(body);
    record->outsideObject = std::move(outsideObject);
    // Clearing keeps the vector's capacity for the next owner and leaves no pointer to the old
    // colliders.
    colliders.clear();
    record->colliders = std::move(colliders);
    record->shapeKey = key;
    record->innerRadius = inner;
    keptRecords.push_back(std::move(record));
}

// Gives back a record whose shape is either made from exactly this key, with a matching
// innerRadius, or null. rebuild relies on this to decide whether to make a shape.
std::unique_ptr<PhysicsBody> PhysicsSystem::Impl::takeRecord(const ShapeKey& key) {
    if (keptRecords.empty()) return std::make_unique<PhysicsBody>();
    // The latest ones first, a few at most: objects of one kind come and go together.
    constexpr std::size_t kLook = 16;
    std::size_t found = keptRecords.size() - 1;
    if (key.kind != 0) {
        // With 40 records kept, this looks at places 39 down to 24. If none matches, the last
        // record is used for its other storage.
        for (std::size_t n = 0; n < std::min(kLook, keptRecords.size()); ++n) {
            std::size_t i = keptRecords.size() - 1 - n;
            if (keptRecords[i]->shapeKey == key) {
                found = i;
                break;
            }
        }
    }
    std::swap(keptRecords[found], keptRecords.back());
    std::unique_ptr<PhysicsBody> record = std::move(keptRecords.back());
    keptRecords.pop_back();
    // Compounds are stored with an empty key, so they fail this test and are made again. The
    // compound is freed before the parts it points to.
    if (key.kind == 0 || !(record->shapeKey == key)) {
        record->shape.reset();
        record->childShapes.clear();
        record->shapeKey = {};
    }
    return record;
}

// Swapping the lists lets a rebuild add to pending while pendingWork is being walked; the outer
// loop then takes the additions as a new round. The new serial marks bodies built in this round.
void PhysicsSystem::Impl::flushPending() {
    // A rebuild may queue others (swept bodies going back to Bullet): they are settled too.
    while (!pending.empty()) {
        ++serial;
        pendingWork.swap(pending);
        for (Pending& p : pendingWork) {
            GameObject* o = p.object.get();
            if (!o) {
                // The object is gone and cannot be asked for its id, which is why the queue entry
                // carries one.
                contacts.forget(p.id);
                continue;
            }
            rebuild(*o, p.id);
        }
        pendingWork.clear();
    }
}

void PhysicsSystem::Impl::rebuild(GameObject& o, std::uint64_t id) {
    PhysicsBody* existing = bodyOf(o);
    // An object queued several times in one round, say by its collider and its Rigidbody, is built
    // once.
    if (existing && existing->buildSerial == serial) return;
    // The removal must not queue a rebuild: flushPending would find the object again in every
    // round and not finish.
    if (existing) removeBody(*existing, false);

    std::vector<Collider*>& active = activeScratch;
    active.clear();
    if (o.activeInHierarchy() && !o.isDestroyed()) {
        for (auto& c : o.components()) {
            auto* col = colliderKind.as(*c);
            if (col && col->isActiveAndEnabled()) active.push_back(col);
        }
    }
    if (active.empty()) {
        contacts.forget(id);
        return;
    }
    Rigidbody* rb = o.getComponent<Rigidbody>();
    // A disabled Rigidbody counts as absent, which makes the body kinematic.
    if (rb && !rb->isActiveAndEnabled()) rb = nullptr;

    // Only a single collider can have a key. The scale is part of it because the shape is made at
    // its scaled size.
    const ShapeKey key =
        active.size() == 1 ? shapeKeyOf(*active[0], o.transform().lossyScale()) : ShapeKey{};
    std::unique_ptr<PhysicsBody> b = takeRecord(key);
    b->object = &o;
    b->handle = Ref<GameObject>(o);
    b->objectId = id;
    b->transform = &o.transform();
    b->colliders.assign(active.begin(), active.end());
    b->rigidbody = rb;
    b->dynamic = rb && !rb->isKinematic();
    b->buildSerial = serial;
    // The version and pose are noted at build time, so the next readTransform does not take the
    // starting pose for a move.
    b->seenVersion = o.transform().worldVersion();
    b->lastScale = o.transform().lossyScale();
    b->lastPosition = o.transform().position();
    b->lastRotation = o.transform().rotation();

    int group = 0, mask = 0;
    float inner = 0;
    if (active.size() == 1) {
        if (b->shape) {
            inner = b->innerRadius;  // kept with the shape, made from the same key
        } else {
            b->shape = makeShape(*active[0], b->lastScale, inner);
            b->shapeKey = key;
        }
        // Bullet's body sits at the collider's centre, not at the Transform. A centre of (0, 1, 0)
        // at scale 2 gives an offset of (0, 2, 0), which writeBack takes off again.
        b->offset = scale(active[0]->center(), b->lastScale);
        group = active[0]->collisionGroup();
        mask = active[0]->collisionMask();
        if (active[0]->crowd()) group |= detail::kCrowdBit;
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        inner = 1e9f;
        for (Collider* c : active) {
            float r = 0;
            auto part = makeShape(*c, b->lastScale, r);
            if (!part) continue;
            // The smallest part decides: inner radii of 0.5 and 0.2 give 0.2, so sweeping starts
            // early enough for the thinnest part.
            inner = std::min(inner, r);
            btTransform local(btQuaternion::getIdentity(), toBt(scale(c->center(), b->lastScale)));
            compound->addChildShape(local, part.get());
            b->childShapes.push_back(std::move(part));
            // Groups and masks are joined, so the body meets whatever any of its colliders would,
            // and one crowd collider makes the whole body a crowd member.
            group |= c->collisionGroup();
            mask |= c->collisionMask();
            if (c->crowd()) group |= detail::kCrowdBit;
        }
        b->shape = std::move(compound);
    }
    // A single collider that yields no shape leaves the object without a body, and its colliders
    // stay unlinked.
    if (!b->shape) return;
    b->innerRadius = inner;
    // A crowd member moved by its Transform lives in the crowd grid, not in Bullet's world; one
    // moved by the step stays a Bullet body that meets no other crowd member.
    if ((group & detail::kCrowdBit) != 0 && !b->dynamic) {
        // The cast to 16 bits drops the crowd bit, which lies above the engine's groups;
        // everything in the grid is a crowd member anyway.
        addCrowdMember(std::move(b), static_cast<std::uint16_t>(group),
                       static_cast<std::uint16_t>(mask));
        return;
    }
    if (fitsSwept(*b, active, group, mask)) {
        addSweptBody(std::move(b), group, mask);
        return;
    }

    b->outsideObject.reset();  // only crowd members and swept bodies have one
    float mass = b->dynamic ? rb->mass() : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (b->dynamic) b->shape->calculateLocalInertia(mass, inertia);
    // There is no motion state: poses go in through readTransform and come out through writeBack.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->shape.get(), inertia);
    info.m_startWorldTransform = b->worldTransformFor(b->lastPosition, b->lastRotation);
    if (b->body) {
        // A kept body's storage, made afresh: nothing of its earlier life stays.
        std::destroy_at(b->body.get());
        std::construct_at(b->body.get(), info);
    } else {
        b->body = std::make_unique<btRigidBody>(info);
    }
    b->body->setUserPointer(b.get());
    if (b->dynamic) {
        b->body->setLinearVelocity(toBt(rb->velocity_));
        b->body->setAngularVelocity(toBt(rb->angularVelocity_));
        if (rb->freezeRotation()) b->body->setAngularFactor(0);
        b->applyCollisionDetection();
        if (!rb->useGravity()) b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    } else {
        // Zero mass has already marked the body as static; this flag tells Bullet that it can move
        // and push others.
        b->body->setCollisionFlags(b->body->getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    b->origin = info.m_startWorldTransform.getOrigin();
    // The step pose starts equal to the current one, so a body created far from the origin does
    // not get a huge velocity in its first step.
    b->stepOrigin = b->origin;
    b->stepRotation = b->lastRotation;
    b->body->setActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(b->body.get(), group, mask);
    if (b->dynamic) {
        b->applyGravity(world->getGravity());
        // May queue swept bodies that this one could meet, so that they return to Bullet;
        // flushPending takes them in its next round.
        returnSweptMeeting(group, mask);
    }

    for (Collider* c : active) c->body_ = b.get();
    if (rb) rb->body_ = b.get();
    auto& list = b->dynamic ? dynamic : kinematic;
    b->index = list.size();
    list.push_back(std::move(b));
}

void PhysicsSystem::Impl::addCrowdMember(std::unique_ptr<PhysicsBody> b, std::uint16_t group,
                                         std::uint16_t mask) {
    b->crowd = true;
    // A crowd member has no Bullet body; a kept record's crowd object is made afresh in place.
    b->freshOutsideObject();
    b->outsideObject->setActivationState(DISABLE_DEACTIVATION);
    crowdGrid.add(*b, *b->transform, b->seenVersion, localHalfSize(*b->shape), b->offset, group,
                  mask, b->lastPosition, b->lastRotation);
    for (Collider* c : b->colliders) c->body_ = b.get();
    if (b->rigidbody) b->rigidbody->body_ = b.get();
    b->index = crowd.size();
    crowd.push_back(std::move(b));
}

// The grid takes in moved members itself; a changed scale needs a new shape, so those members are
// queued. Callers reset transformsRead first and flush pending afterwards.
void PhysicsSystem::Impl::syncCrowd() {
    rescaled.clear();
    transformsRead += crowdGrid.sync(rescaled);
    for (PhysicsBody* b : rescaled) pending.push_back({b->handle, b->objectId});
}

void PhysicsSystem::Impl::readTransform(PhysicsBody& b, bool boundsNow) {
    // A body whose Transform kept its world version costs one compare; only a changed pose
    // crosses into Bullet, and a changed scale rebuilds the shape.
    const Transform& t = *b.transform;
    const std::uint64_t version = t.worldVersion();
    if (version == b.seenVersion) return;
    b.seenVersion = version;
    ++transformsRead;
    Vec3 p = t.position();
    Quat r = t.rotation();
    // The version also changes when only the scale does, and then the pose need not be sent to
    // Bullet.
    if (!(p == b.lastPosition) || !(r == b.lastRotation)) {
        b.lastPosition = p;
        b.lastRotation = r;
        btTransform tr = b.worldTransformFor(p, r);
        b.origin = tr.getOrigin();
        b.body->setWorldTransform(tr);
        // Moving a dynamic body by its Transform is a jump: its velocity stays, and the
        // interpolation pose follows so that Bullet does not work from the old place.
        if (b.dynamic) {
            b.body->setInterpolationWorldTransform(tr);
            b.body->activate(true);
        }
        // A query between steps needs the bounds at once. Before a step, kinematic bodies are
        // listed for the step's own refresh, which covers dynamic bodies without being told.
        if (boundsNow) {
            world->updateSingleAabb(b.body.get());
        } else if (!b.dynamic) {
            world->boundsChanged(*b.body);
        }
    }
    if (!(t.lossyScale() == b.lastScale)) pending.push_back({b.handle, b.objectId});
}

// Used for queries between steps. It leaves the step pose of kinematic bodies alone, so the next
// syncForStep still sees their whole move and gives the full velocity.
void PhysicsSystem::Impl::syncFromTransforms() {
    transformsRead = 0;
    for (auto* list : {&kinematic, &dynamic}) {
        for (auto& b : *list) readTransform(*b, true);
    }
    for (auto& b : swept) readSwept(*b);
    syncCrowd();
}

void PhysicsSystem::Impl::syncForStep(double dt) {
    transformsRead = 0;
    const auto inv = static_cast<btScalar>(1.0 / dt);
    // One pass over the kinematic bodies: the pose, then the velocity that its move gives.
    // Thousands of records far apart in memory: the ones a few places ahead are fetched early
    // (the record itself, then what it points to) so the pass does not wait on each in turn.
    const std::size_t n = kinematic.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 8 < n) __builtin_prefetch(kinematic[i + 8].get());
        if (i + 4 < n) {
            // Reading this record's pointers is cheap because the record itself was fetched four
            // turns earlier.
            const PhysicsBody& ahead = *kinematic[i + 4];
            __builtin_prefetch(ahead.transform);
            __builtin_prefetch(ahead.body.get());
        }
        PhysicsBody& b = *kinematic[i];
        // The pose must be read first, since the velocity comes from the difference between the
        // new origin and the last step's.
        readTransform(b, false);
        setKinematicVelocity(b, inv);
    }
    for (auto& b : dynamic) readTransform(*b, false);
    for (auto& b : swept) readSwept(*b);
    syncCrowd();
}

void PhysicsSystem::Impl::writeBack() {
    for (auto& bp : dynamic) {
        PhysicsBody& b = *bp;
        if (!b.body->isActive()) continue;
        const btTransform& tr = b.body->getWorldTransform();
        Quat r = fromBt(tr.getRotation());
        // Undoes the collider's offset: with offset (0, 1, 0) and no rotation, a body at (3, 5, 0)
        // puts the Transform at (3, 4, 0).
        Vec3 p = fromBt(tr.getOrigin()) - r.rotate(b.offset);
        b.transform->setPosition(p);
        b.transform->setRotation(r);
        // The values are read back from the Transform, which may round them under a parent. With
        // the version noted as well, the next sync does not mistake this write for a move by the
        // game.
        b.lastPosition = b.transform->position();
        b.lastRotation = b.transform->rotation();
        b.seenVersion = b.transform->worldVersion();
    }
    writeBackSwept();
}

void PhysicsSystem::Impl::setKinematicVelocity(PhysicsBody& b, btScalar inv) {
    // Decided from the record alone: a body that stays put is not touched.
    const bool moved = !(b.origin == b.stepOrigin);
    const bool turned = !(b.lastRotation == b.stepRotation);
    // kinematicMoving allows one more pass after a body stops, which writes zero velocity; without
    // it the body would keep pushing others while standing still.
    if (!moved && !turned && !b.kinematicMoving) return;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    // A move of 0.1 in a step of 1/60 s gives a speed of 6 per second.
    if (moved) linear = (b.origin - b.stepOrigin) * inv;
    if (turned) {
        Quat turn = b.lastRotation * b.stepRotation.conjugate();
        // A quaternion and its negative are the same rotation; a positive w picks the shorter way,
        // so a turn of 350 degrees counts as 10 degrees backwards.
        if (turn.w < 0) turn = {-turn.x, -turn.y, -turn.z, -turn.w};
        // Rounding can push w just above 1, where acos would give NaN.
        const float w = std::min(turn.w, 1.0f);
        const float sn = std::sqrt(std::max(0.0f, 1 - w * w));
        if (sn > 1e-6f) {
            // The vector part is the axis times sn, so dividing by sn leaves the axis times the
            // angle. For 90 degrees, w and sn are 0.707, the factor is 2.22, and the result is
            // 1.57 radians per step, or about 94 per second at 60 steps. Turns too small to divide
            // by count as none.
            const float rate = 2 * std::acos(w) / sn * static_cast<float>(inv);
            angular = btVector3(turn.x, turn.y, turn.z) * rate;
        }
    }
    b.body->setLinearVelocity(linear);
    b.body->setAngularVelocity(angular);
    // Bullet's saveKinematicState would set these three, but EngineWorld turns it off.
    b.body->setInterpolationLinearVelocity(linear);
    b.body->setInterpolationAngularVelocity(angular);
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.stepOrigin = b.origin;
    b.stepRotation = b.lastRotation;
    b.kinematicMoving = moved || turned;
}

// The first flush builds queued bodies and the second settles what the sync queued, so the grid is
// built from final members and poses. Poses are written back before contacts are delivered, so
// callbacks see the new positions, and contacts are collected first because callbacks may remove
// bodies.
void PhysicsSystem::Impl::step(double dt) {
    if (needsScan) {
        needsScan = false;
        scanObjects();
    }
    flushPending();
    syncForStep(dt);
    flushPending();
    crowdGrid.rebuild();
    // Zero substeps makes Bullet advance once by exactly dt, without its own time accumulator;
    // onPhase has already cut the frame into steps.
    world->stepSimulation(btScalar(dt), 0, btScalar(dt));
    stepSwept(btScalar(dt));
    writeBack();
    collectContacts();
    deliverContacts();
}

}  // namespace engine
