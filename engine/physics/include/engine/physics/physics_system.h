#pragma once
/// The physics world of the engine. Added once by the app or a scene set-up with
/// `engine.installSystem<PhysicsSystem>()`; at the frame's Physics phase it runs fixed steps of
/// 1/60 s of game time (an accumulator, a few steps at most per frame), and after each step calls
/// onContactBegin(other) on every component of both objects of each pair that began touching,
/// in the order of the objects' ids so that a seeded run repeats.
///
/// Objects with colliders and no Rigidbody, or a kinematic one, are moved by their Transform;
/// a non-kinematic Rigidbody is moved by the step and written back to its Transform.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system_schedules.h"
#include "engine/physics/colliders.h"

namespace engine {

class GameObject;

/// The broad phase that finds which bodies' bounds overlap before exact tests.
enum class Broadphase {
    DynamicTree,          ///< bounding-volume tree, updated as bodies move
    DynamicTreeDeferred,  ///< the same, with moved bodies tested together once per step
    SweepAndPrune,        ///< sorted axis lists, 16-bit, at most 16383 bodies, within bounds
    SweepAndPrune32,      ///< sorted axis lists, 32-bit, within bounds
};

std::string_view broadphaseName(Broadphase broadphase);

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    /// Seconds of game time per step.
    double fixedStep = 1.0 / 60.0;
    /// Steps one frame may run; time beyond that is dropped so a slow frame cannot snowball.
    int maxStepsPerFrame = 4;
    /// With prediction the fastest on the arena benchmark (many moving enemies, a hundred
    /// bullets), level with the deferred tree and well ahead of sweep and prune.
    Broadphase broadphase = Broadphase::DynamicTree;
    /// Dynamic trees only: a moving body's bounds are stretched ahead of its motion by this
    /// fraction of its half-size, so the tree is re-fitted less often.
    float treePrediction = 1.0f;
    /// World bounds of the sweep-and-prune broad phases (bodies outside still work, slower).
    Vec3 worldMin{-1000, -200, -1000};
    Vec3 worldMax{1000, 200, 1000};
};

struct RaycastHit {
    Ref<GameObject> object;
    Vec3 point;
    Vec3 normal;
    float distance = 0;  ///< from the ray's origin, world units
};

class PhysicsSystem : public EngineSystem {
  public:
    /// Works in the engine that is current when it is made (the one adding it).
    explicit PhysicsSystem(PhysicsSettings settings = {});
    PhysicsSystem(Engine& engine, PhysicsSettings settings);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    static constexpr SystemSchedule kSchedule = schedules::kPhysics;

    const PhysicsSettings& settings() const { return settings_; }
    Vec3 gravity() const { return settings_.gravity; }
    void setGravity(Vec3 gravity);

    /// One fixed step now, contacts included (the frame loop calls it through the accumulator;
    /// tests and benchmarks may call it directly outside a frame).
    void fixedStep();
    /// Fixed steps run since the system was made, the one running included.
    std::uint64_t stepCount() const { return steps_; }

    /// The nearest collider along the ray within `maxDistance`, among groups in `mask`.
    /// `direction` need not be unit length; a zero direction hits nothing.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint16_t mask = kAllCollisionGroups);

    /// Bodies in the world (one per object with active colliders).
    std::size_t bodyCount() const;
    /// Whether the object has a body in the world now.
    bool hasBody(const GameObject& object) const;
    /// Of those, the bodies the engine moves itself, without Bullet: gravity-free, non-turning
    /// continuous spheres that meet only bodies moved by their Transforms (a shooter's bullets).
    std::size_t sweptBodyCount() const;
    /// Bodies whose Transform had changed and was read into the world by the last step or
    /// raycast; a body whose Transform (parents included) was not touched is not read at all.
    std::size_t transformsRead() const;

    void onPhase(FramePhase phase) override;
    void onComponentDeactivated(Component& c) override;
    void onComponentDestroyed(Component& c) override;

    /// Colliders and rigid bodies report changes here (internal use).
    void requestRebuild(GameObject& object);

    /// The Bullet world behind the system (internal to the module).
    struct Impl;

  private:
    Engine* engine_;
    PhysicsSettings settings_;
    std::unique_ptr<Impl> impl_;
    double accumulator_ = 0;
    std::uint64_t steps_ = 0;
};

}  // namespace engine
