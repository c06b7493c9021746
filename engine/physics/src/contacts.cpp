// Contact begin: after each step, the pairs that touch now and did not the step before get
// onContactBegin on every component of both objects, in the order of their object ids.

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "physics_world.h"

namespace engine {
namespace {

// Manifolds keep points that are slightly apart; only these count as touching. A swept body
// is stopped by a point placed ahead of it, which may sit farther off: when the step pushed on
// that point the two met during the step, so it counts too.
constexpr btScalar kTouchDistance = 0.01f;

void report(Component& c, const char* what) {
    Log::error(c.typeName() + ".onContactBegin on '" + c.gameObject().name() + "': " + what);
}

}  // namespace

using detail::PhysicsBody;

bool detail::touching(const btPersistentManifold& m) {
    for (int j = 0; j < m.getNumContacts(); ++j) {
        const btManifoldPoint& p = m.getContactPoint(j);
        if (p.getDistance() <= kTouchDistance || p.getAppliedImpulse() > 0) return true;
    }
    return false;
}

void PhysicsSystem::Impl::collectContacts() {
    contacts.beginStep();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || !detail::touching(*m)) continue;
        auto* a = static_cast<const PhysicsBody*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<const PhysicsBody*>(m->getBody1()->getUserPointer());
        if (!a || !b) continue;
        contacts.add(a->objectId, a, b->objectId, b);
    }
    for (const auto& [a, b] : sweptTouches) contacts.add(a->objectId, a, b->objectId, b);
    sweptTouches.clear();
    // The contacts with crowd members are over with the step: a callback may remove a member.
    world->releaseCrowdContacts();
    began.clear();
    contacts.finishStep(began);
}

void PhysicsSystem::Impl::deliverContacts() {
    if (began.empty()) return;
    // Handles first: the callbacks may remove bodies and free their records.
    deliveries.clear();
    for (const ContactPair& p : began) {
        auto* a = static_cast<const PhysicsBody*>(p.userA);
        auto* b = static_cast<const PhysicsBody*>(p.userB);
        deliveries.push_back({a->handle, b->handle, p.a, p.b});
    }
    began.clear();

    delivering = true;
    removedWhileDelivering.clear();
    auto removed = [this](std::uint64_t id) {
        return std::find(removedWhileDelivering.begin(), removedWhileDelivering.end(), id) !=
               removedWhileDelivering.end();
    };
    auto deliverOne = [this](Component* c, const Ref<GameObject>& other) {
        GameObject* o = other.get();
        if (!c || !o) return;
        try {
            c->onContactBegin(*o);
        } catch (const std::exception& e) {
            report(*c, e.what());
        } catch (...) {
            report(*c, "unknown exception");
        }
    };
    // The components are listed before the first call: a callback may add or remove some. Inside
    // a frame destruction waits for the frame's end, so frame handles serve; they make no token,
    // where a Ref would make one for each component the first time it is met.
    const bool deferred = owner.engine_->destructionDeferred();
    auto deliverTo = [&](GameObject& self, const Ref<GameObject>& other) {
        if (deferred) {
            frameComponentScratch.clear();
            for (auto& c : self.components()) frameComponentScratch.emplace_back(*c);
            for (auto& ref : frameComponentScratch) deliverOne(ref.get(), other);
            frameComponentScratch.clear();
            return;
        }
        componentScratch.clear();
        for (auto& c : self.components()) componentScratch.emplace_back(*c);
        for (auto& ref : componentScratch) deliverOne(ref.get(), other);
        componentScratch.clear();
    };
    for (Delivery& d : deliveries) {
        // A pair whose object went away, or lost its colliders, in an earlier callback is over.
        if (removed(d.idA) || removed(d.idB)) continue;
        GameObject* a = d.a.get();
        GameObject* b = d.b.get();
        if (!a || !b || a->isDestroyed() || b->isDestroyed()) continue;
        deliverTo(*a, d.b);
        if (GameObject* bb = d.b.get()) deliverTo(*bb, d.a);
    }
    delivering = false;
    removedWhileDelivering.clear();
    deliveries.clear();
}

}  // namespace engine
