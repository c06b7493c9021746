#pragma once
// A small hand-built scene for the physics tests: an engine with a physics system, helpers to
// place boxes and spheres, and a component that records the contacts its object hears.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace physics_test {

struct ContactEvent {
    std::string self;
    std::string other;
    std::uint64_t step;
    bool operator==(const ContactEvent&) const = default;
};

inline void PrintTo(const ContactEvent& e, std::ostream* os) {
    *os << e.self << " hears " << e.other << " at step " << e.step;
}

/// Appends every contact its object hears to a shared list.
class ContactRecorder : public engine::Component {
  public:
    explicit ContactRecorder(std::vector<ContactEvent>& log) : log_(log) {}
    void onContactBegin(engine::GameObject& other) override {
        auto* physics = engine().findSystem<engine::PhysicsSystem>();
        log_.push_back({gameObject().name(), other.name(), physics ? physics->stepCount() : 0});
    }

  private:
    std::vector<ContactEvent>& log_;
};

class PhysicsFixture : public ::testing::Test {
  protected:
    PhysicsFixture() : physics_(engine_.installSystem<engine::PhysicsSystem>()) {
        engine::Log::setStderrEnabled(false);
    }
    ~PhysicsFixture() override { engine::Log::setStderrEnabled(true); }

    engine::GameObject& box(const std::string& name, engine::Vec3 position,
                            engine::Vec3 size = {1, 1, 1}) {
        engine::GameObject& o = engine_.createObject(name);
        o.transform().setPosition(position);
        o.addComponent<engine::BoxCollider>(size);
        o.addComponent<ContactRecorder>(events_);
        return o;
    }

    /// A dynamic sphere with no gravity, moving at `velocity`.
    engine::GameObject& ball(const std::string& name, engine::Vec3 position, engine::Vec3 velocity,
                             float radius = 0.1f) {
        engine::GameObject& o = engine_.createObject(name);
        o.transform().setPosition(position);
        o.addComponent<engine::SphereCollider>(radius);
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity(velocity);
        o.addComponent<ContactRecorder>(events_);
        return o;
    }

    int countEvents(const std::string& self, const std::string& other) const {
        int n = 0;
        for (auto& e : events_) n += (e.self == self && e.other == other) ? 1 : 0;
        return n;
    }

    engine::Engine engine_;
    engine::PhysicsSystem& physics_;
    std::vector<ContactEvent> events_;
};

}  // namespace physics_test
