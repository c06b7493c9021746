#pragma once
// Internal to the physics module: Bullet's dynamics world as the engine uses it. Kinematic
// bodies (moved by their Transforms) take no part in Bullet's per-body passes over moving
// bodies, and bounds are refreshed only for the bodies that can have moved: the dynamic ones,
// and the kinematic ones the engine reports as moved.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

class EngineWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::addRigidBody;
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    /// The kinematic body moved: its bounds are refreshed with the step's.
    void boundsChanged(btCollisionObject& body) { boundsDue_.push_back(&body); }

  protected:
    // Kinematic bodies get their velocities from the engine, which knows which ones moved;
    // Bullet would recompute them for every kinematic body.
    void saveKinematicState(btScalar) override {}
    void integrateTransforms(btScalar timeStep) override;
    void updateAabbs() override;

  private:
    std::vector<btCollisionObject*> boundsDue_;
    std::vector<btScalar> thresholds_;
};

}  // namespace engine::detail
