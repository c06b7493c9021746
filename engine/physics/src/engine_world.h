#pragma once
// Internal to the physics module: Bullet's dynamics world as the engine uses it. Kinematic
// bodies (moved by their Transforms) take no part in Bullet's per-body passes over moving
// bodies, and bounds are refreshed only for the bodies that can have moved: the dynamic ones,
// and the kinematic ones the engine reports as moved. The crowd (crowd_grid.h) is outside the
// world: the step's sweeps and contact search look for its members in the grid as well, and
// the contacts found with them live for one step only.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

class CrowdGrid;

/// Set in a Bullet body's collision group (above the engine's 16 groups) for a crowd member
/// that stays in the world (one moved by the step): it never meets another crowd member.
inline constexpr int kCrowdBit = 1 << 30;

class EngineWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::addRigidBody;
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    /// The kinematic body moved: its bounds are refreshed with the step's.
    void boundsChanged(btCollisionObject& body) { boundsDue_.push_back(&body); }

    /// The crowd the step searches besides the world's own bodies (outlives the world's use).
    void setCrowd(const CrowdGrid* crowd) { crowd_ = crowd; }
    /// Drops the step's contacts with crowd members: before any member can go away.
    void releaseCrowdContacts();

  protected:
    // Kinematic bodies get their velocities from the engine, which knows which ones moved;
    // Bullet would recompute them for every kinematic body.
    void saveKinematicState(btScalar) override {}
    void integrateTransforms(btScalar timeStep) override;
    void updateAabbs() override;
    // One sweep a fast body, against the world and the crowd together: the nearest hit of
    // either gets the contact ahead of the body that stops it there.
    void createPredictiveContacts(btScalar timeStep) override;
    // The world's pairs, then each body that meets the crowd against the members near it.
    void performDiscreteCollisionDetection() override;

  private:
    void sweepBody(btRigidBody& body);
    void touchCrowd(btCollisionObject& object);

    std::vector<btCollisionObject*> boundsDue_;
    std::vector<btScalar> thresholds_;
    const CrowdGrid* crowd_ = nullptr;
    std::vector<btPersistentManifold*> crowdManifolds_;  ///< contacts ahead of swept bodies
    std::vector<btCollisionAlgorithm*> crowdTests_;      ///< pairs found touching this step
    btManifoldArray manifoldScratch_;
};

}  // namespace engine::detail
