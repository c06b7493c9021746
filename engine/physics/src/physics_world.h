#pragma once
// Internal to the physics module: the Bullet world behind PhysicsSystem and the record of one
// simulated object.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "contact_tracker.h"
#include "crowd_grid.h"
#include "engine/core/component_kind.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine_world.h"
#include "shapes.h"

namespace engine {

/// Whether Bullet's memory comes from the physics module's recycling free lists
/// (bullet_memory.cpp); always true once the program has started.
bool bulletMemoryInstalled();

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

namespace detail {

/// One object in the Bullet world: its colliders' shape, the body, and the last transform that
/// was exchanged with the object so only changes cross over.
struct PhysicsBody {
    GameObject* object = nullptr;
    Ref<GameObject> handle;
    std::uint64_t objectId = 0;
    Transform* transform = nullptr;

    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;  ///< parts of a compound
    std::unique_ptr<btRigidBody> body;  ///< in Bullet's world; empty for crowd and swept bodies
    /// A crowd member's or swept body's shape and pose for exact tests; in no world (see
    /// crowd_grid.h, swept_bodies.cpp).
    std::unique_ptr<btCollisionObject> outsideObject;
    std::vector<Collider*> colliders;
    Rigidbody* rigidbody = nullptr;  ///< the active Rigidbody, kinematic or not
    bool dynamic = false;            ///< a Bullet body moved by the step
    bool crowd = false;              ///< one of the crowd grid's members, not a Bullet body
    /// Moved by the engine's own sweep, not a Bullet body; its velocity is the Rigidbody's.
    bool swept = false;
    int group = 0;  ///< a swept body's collision group and mask
    int mask = 0;

    Vec3 offset;          ///< centre of a single collider, scaled, in the object's rotated frame
    float innerRadius{};  ///< smallest half-size of the shape, for sweeping
    std::uint64_t seenVersion = 0;  ///< the Transform's world version when last read
    Vec3 lastPosition;
    Quat lastRotation;
    Vec3 lastScale;
    /// The body's world origin as last set from the Transform (a swept body's: where it is).
    btVector3 origin{0, 0, 0};
    /// A kinematic body's pose at the previous step, for the velocity its moves give it.
    btVector3 stepOrigin{0, 0, 0};
    Quat stepRotation;
    bool kinematicMoving = false;
    std::size_t index = 0;          ///< position in its dense array
    std::uint64_t buildSerial = 0;  ///< the rebuild pass that made it
    ShapeKey shapeKey;              ///< what `shape` was made from (kind 0: a compound, not reused)

    btTransform worldTransformFor(Vec3 position, Quat rotation) const {
        return btTransform(toBt(rotation), toBt(position + rotation.rotate(offset)));
    }
    /// Applies the Rigidbody's sweep settings to a dynamic body.
    void applyCollisionDetection();
    void applyGravity(const btVector3& worldGravity);
    /// Leaves Bullet's world: no body, and the outside object made afresh (in its kept storage
    /// when the record has one), holding the shape and pointing back at this record.
    btCollisionObject& freshOutsideObject();
};

/// A swept body is swept with a sphere this much smaller than itself, so that the sweep stops
/// it touching what it hit.
inline constexpr float kSweptFraction = 0.8f;

/// Whether a manifold's points count as the two bodies touching (contacts.cpp).
bool touching(const btPersistentManifold& manifold);

}  // namespace detail

struct PhysicsSystem::Impl {
    Impl(PhysicsSystem& owner, const PhysicsSettings& settings);
    ~Impl();

    // Which components are the physics system's own (a remembered answer, so lookups that
    // change nothing else may use it too).
    mutable ComponentKind<Collider> colliderKind;
    ComponentKind<Rigidbody> rigidbodyKind;

    void step(double dt);
    /// Finds the active colliders that were enabled before the system existed.
    void scanObjects();
    void flushPending();
    /// Reads into the world the transforms that changed since they were last read; a changed
    /// scale queues a rebuild. For a query between steps: bounds are refreshed at once.
    void syncFromTransforms();
    /// The same at the start of a step: bounds go with the step's own, and kinematic bodies get
    /// the velocities their moves since the last step give them.
    void syncForStep(double dt);
    void readTransform(detail::PhysicsBody& body, bool boundsNow);
    /// Reads the crowd members' moved Transforms into the grid's arrays.
    void syncCrowd();
    void writeBack();
    /// A kinematic body's velocities from how far its transform moved since the last step.
    static void setKinematicVelocity(detail::PhysicsBody& body, btScalar inverseDt);
    void collectContacts();
    void deliverContacts();

    void rebuild(GameObject& object, std::uint64_t id);
    detail::PhysicsBody* bodyOf(const GameObject& object) const;
    /// Takes the body out of the world; `queue` asks for a rebuild pass to settle the object.
    void removeBody(detail::PhysicsBody& body, bool queue);
    /// A record for a new body: a kept one whose shape was made from `key` when there is one
    /// (its shape and body storage serve again), else another kept one, else a new one.
    std::unique_ptr<detail::PhysicsBody> takeRecord(const ShapeKey& key);
    /// Keeps a removed body's record, shape and body storage for the next body made.
    void keepRecord(std::unique_ptr<detail::PhysicsBody> record);
    void addCrowdMember(std::unique_ptr<detail::PhysicsBody> body, std::uint16_t group,
                        std::uint16_t mask);
    /// Whether a new body fits the swept path (see swept_bodies.cpp): its shape and settings,
    /// and no body moved by the step, or other swept body, that it would meet.
    bool fitsSwept(const detail::PhysicsBody& body, const std::vector<Collider*>& active, int group,
                   int mask) const;
    void addSweptBody(std::unique_ptr<detail::PhysicsBody> body, int group, int mask);
    /// A new Bullet body moved by the step: the swept bodies it would meet go back to Bullet.
    void returnSweptMeeting(int group, int mask);
    /// Reads a swept body's Transform when it changed (as readTransform does for Bullet's).
    void readSwept(detail::PhysicsBody& body);
    /// Moves the swept bodies one step: each stops at the first thing its path meets.
    void stepSwept(btScalar dt);
    void writeBackSwept();
    void queue(GameObject& object) { pending.push_back({Ref<GameObject>(object), object.id()}); }

    PhysicsSystem& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<detail::EngineWorld> world;

    /// Dense arrays: bodies moved by their Transform, bodies moved by the step, and the crowd
    /// members moved by their Transform (in the order of the grid's arrays).
    std::vector<std::unique_ptr<detail::PhysicsBody>> kinematic;
    std::vector<std::unique_ptr<detail::PhysicsBody>> dynamic;
    std::vector<std::unique_ptr<detail::PhysicsBody>> crowd;
    /// Bodies moved by the engine's own sweep instead of Bullet (swept_bodies.cpp).
    std::vector<std::unique_ptr<detail::PhysicsBody>> swept;
    /// The pairs of a swept body and what it touched in the last step, for collectContacts.
    std::vector<std::pair<const detail::PhysicsBody*, const detail::PhysicsBody*>> sweptTouches;
    detail::CrowdGrid crowdGrid;
    std::vector<detail::PhysicsBody*> rescaled;

    struct Pending {
        Ref<GameObject> object;
        std::uint64_t id;
    };
    std::vector<Pending> pending;
    std::vector<Pending> pendingWork;
    /// Records of removed bodies, out of the world: objects that come and go (bullets, enemies)
    /// get their bodies without allocating.
    std::vector<std::unique_ptr<detail::PhysicsBody>> keptRecords;
    static constexpr std::size_t kKeptRecords = 256;
    std::vector<Collider*> activeScratch;  ///< rebuild's list of an object's active colliders
    bool needsScan = true;
    std::uint64_t serial = 0;
    std::size_t transformsRead = 0;  ///< by the last sync

    ContactTracker contacts;
    bool delivering = false;
    std::vector<std::uint64_t> removedWhileDelivering;
    struct Delivery {
        Ref<GameObject> a, b;
        std::uint64_t idA, idB;
    };
    std::vector<ContactPair> began;
    std::vector<Delivery> deliveries;
    std::vector<Ref<Component>> componentScratch;
    std::vector<FrameRef<Component>> frameComponentScratch;  ///< the same inside a frame
};

}  // namespace engine
