#include "engine_world.h"

#include <algorithm>

namespace engine::detail {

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
