#include "crowd_broadphase.h"

#include <algorithm>

namespace engine::detail {
namespace {

bool isCrowd(const btBroadphaseProxy* p) {
    return (p->m_collisionFilterGroup & kCrowdBit) != 0;
}

// The broad phase's per-stage lists of proxies (doubly linked through links[0] and links[1]).
void listAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void listRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) {
        item->links[0]->links[1] = item->links[1];
    } else {
        list = item->links[1];
    }
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

// Pairs one proxy with the crowd members whose boxes overlap its own.
struct CrowdFinder : btDbvt::ICollide {
    btDbvtProxy* self = nullptr;
    btOverlappingPairCache* pairs = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (other != self && isCrowd(other)) pairs->addOverlappingPair(self, other);
    }
};

}  // namespace

CrowdBroadphase::CrowdBroadphase() {
    m_paircache->setOverlapFilterCallback(&filter_);
}

bool CrowdBroadphase::Filter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                      btBroadphaseProxy* b) const {
    if (isCrowd(a) && isCrowd(b)) return false;
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
           (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
}

btBroadphaseProxy* CrowdBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    btBroadphaseProxy* p =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                      collisionFilterMask, dispatcher);
    if (isCrowd(p)) {
        ++crowd_;
        // Crowd members stay in the tree of moving proxies and out of the per-stage lists,
        // which only serve to retire resting proxies: relinking them costs every move of every
        // member two cache misses on its neighbours.
        auto* proxy = static_cast<btDbvtProxy*>(p);
        listRemove(proxy, m_stageRoots[proxy->stage]);
    } else {
        others_.push_back(static_cast<btDbvtProxy*>(p));
    }
    return p;
}

void CrowdBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (isCrowd(proxy)) {
        --crowd_;
        // Back in a list for Bullet's removal to take it out of.
        auto* p = static_cast<btDbvtProxy*>(proxy);
        listAppend(p, m_stageRoots[p->stage]);
    } else {
        auto it = std::find(others_.begin(), others_.end(), proxy);
        if (it != others_.end()) {
            *it = others_.back();
            others_.pop_back();
        }
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void CrowdBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
    if (!isCrowd(proxy)) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    moveCrowdMember(*static_cast<btDbvtProxy*>(proxy), aabbMin, aabbMax);
}

// The tree update of Bullet's own setAabb, without the search for partners that follows it and
// without the stage lists (members never leave the tree of moving proxies).
void CrowdBroadphase::moveCrowdMember(btDbvtProxy& proxy, const btVector3& aabbMin,
                                      const btVector3& aabbMax) {
    ATTRIBUTE_ALIGNED16(btDbvtVolume) box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (!NotEqual(box, proxy.leaf->volume)) return;
    ++m_updates_call;
    if (Intersect(proxy.leaf->volume, box)) {
        const btVector3 delta = aabbMin - proxy.m_aabbMin;
        btVector3 velocity(((proxy.m_aabbMax - proxy.m_aabbMin) / 2) * m_prediction);
        for (int i = 0; i < 3; ++i) {
            if (delta[i] < 0) velocity[i] = -velocity[i];
        }
        if (m_sets[0].update(proxy.leaf, box, velocity, gDbvtMargin)) ++m_updates_done;
    } else {
        m_sets[0].update(proxy.leaf, box);
        ++m_updates_done;
    }
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    m_needcleanup = true;  // pairs it has left are dropped in the next pass
}

void CrowdBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    if (crowd_ > 0) {
        CrowdFinder finder;
        finder.pairs = m_paircache;
        for (btDbvtProxy* p : others_) {
            finder.self = p;
            for (btDbvt& set : m_sets) {
                if (set.m_root) set.collideTV(set.m_root, p->leaf->volume, finder);
            }
        }
    }
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

}  // namespace engine::detail
