#pragma once
// Internal to the physics module: Bullet's dynamic-tree broad phase with "crowd" bodies - many
// alike (the enemies of an arena) that never meet one another. A crowd member's moves search
// for no partners, so a crowd costs no pair tests among itself; instead every other body looks
// for crowd members once a step (a handful of tree queries instead of one per crowd member).

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace engine::detail {

/// Set in a proxy's Bullet collision group (above the engine's 16 groups) for crowd members.
inline constexpr int kCrowdBit = 1 << 30;

class CrowdBroadphase : public btDbvtBroadphase {
  public:
    CrowdBroadphase();

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

  private:
    void moveCrowdMember(btDbvtProxy& proxy, const btVector3& aabbMin, const btVector3& aabbMax);

    // Bullet's group and mask test, and never two crowd members (a new member's first search).
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    Filter filter_;
    std::vector<btDbvtProxy*> others_;  ///< proxies that are not crowd members
    int crowd_ = 0;
};

}  // namespace engine::detail
