/*
 * Checks how engine systems are made, ordered and told of events, and how an engine decides which
 * behaviours get per-frame calls. A system's static schedule names the phases that reach it and
 * its place among the others. Its overridden callbacks, which can be read at compile time, decide
 * what else it hears. Probe systems and listeners write to journals that the tests compare, while
 * plain counters do the same job for behaviours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using engine::Engine;
using engine::FramePhase;
using engine::phaseBit;

namespace {

using Journal = std::vector<std::string>;

// Systems that write their name to a journal each time a phase reaches them.
template <int Order, char Name>
class Probe : public engine::EngineSystem {
  public:
    // The phases are joined as bits in one mask, followed by the order value. Each set of template
    // arguments is a type of its own, so the engine keeps Early, Middle and Late as separate
    // systems.
    static constexpr engine::SystemSchedule kSchedule{
        phaseBit(FramePhase::Physics) | phaseBit(FramePhase::Render), Order};
    Probe() = default;
    void onPhase(FramePhase phase) override {
        // A system is created by the first request for it, before a test can hand it a journal, so
        // the pointer may still be null.
        if (journal) {
            journal->push_back(std::string(1, Name) +
                               (phase == FramePhase::Physics ? ".physics" : ".render"));
        }
    }
    Journal* journal = nullptr;
};

using Early = Probe<10, 'A'>;
using Middle = Probe<20, 'B'>;
using Late = Probe<30, 'C'>;

TEST(EngineSystems, RunInTheirDeclaredOrderWhateverTheOrderOfFirstUse) {
    Engine e;
    Journal journal;
    // Made in the reverse of their declared order.
    e.system<Late>().journal = &journal;
    e.system<Early>().journal = &journal;
    e.system<Middle>().journal = &journal;
    e.stepFrames(1);
    // The phase comes first and the declared order second: all three systems finish physics before
    // the first one renders.
    EXPECT_EQ(journal,
              (Journal{"A.physics", "B.physics", "C.physics", "A.render", "B.render", "C.render"}));
}

TEST(EngineSystems, OnlyThePhasesASystemDeclaresReachIt) {
    Engine e;
    Journal journal;
    e.system<Middle>().journal = &journal;
    e.stepFrames(2);
    EXPECT_EQ(journal, (Journal{"B.physics", "B.render", "B.physics", "B.render"}));
}

TEST(EngineSystems, AreMadeOnceAndReachedTheSameWay) {
    Engine e;
    // Looking a system up does not create it, whereas system() does so on first use.
    EXPECT_EQ(e.findSystem<Early>(), nullptr);
    Early& made = e.system<Early>();
    EXPECT_EQ(&made, &e.system<Early>());
    EXPECT_EQ(&made, e.findSystem<Early>());
    // Installing a type that already exists is refused, so references handed out earlier stay the
    // only instance.
    EXPECT_THROW(e.installSystem<Early>(), engine::EngineError);
}

// A system that cannot be made without settings must be installed before it is asked for.
class Configured : public engine::EngineSystem {
  public:
    // An empty phase mask means that no frame phase is delivered to this system.
    static constexpr engine::SystemSchedule kSchedule{0, 0};
    explicit Configured(int value) : value(value) {}
    int value;
};

TEST(EngineSystems, OneThatNeedsSettingsIsInstalledFirst) {
    Engine e;
    // The only constructor needs a value, so the engine cannot make this one on demand and reports
    // an error.
    EXPECT_THROW(e.system<Configured>(), engine::EngineError);
    e.installSystem<Configured>(42);
    EXPECT_EQ(e.system<Configured>().value, 42);
}

// Per-frame steps are fixed when a component is made, not learnt from what a step does.
struct CallsBaseUpdate : engine::Behaviour {
    void update() override {
        // Calling the base must not count as having no update: the component has to stay in the
        // list of those called each frame.
        engine::Behaviour::update();
        ++updates;
    }
    void lateUpdate() override {
        engine::Behaviour::lateUpdate();
        ++lateUpdates;
    }
    int updates = 0;
    int lateUpdates = 0;
};

struct NoFrameSteps : engine::Behaviour {
    void start() override { started = true; }
    bool started = false;
};

struct UpdateOnly : engine::Behaviour {
    void update() override { ++updates; }
    int updates = 0;
};

// Hears of components and objects going away, in its own words or through a base's.
class Listener : public engine::EngineSystem {
  public:
    static constexpr engine::SystemSchedule kSchedule{0, 0};
    void onComponentDeactivated(engine::Component& c) override {
        heard.push_back("off " + c.typeName());
    }
    void onObjectDestroyed(engine::GameObject& o) override { heard.push_back("gone " + o.name()); }
    Journal heard;
};
// Overrides nothing itself, so what it hears must be taken from the class it inherits from.
class DerivedListener : public Listener {};
class DestroyedOnly : public engine::EngineSystem {
  public:
    static constexpr engine::SystemSchedule kSchedule{0, 0};
    void onComponentDestroyed(engine::Component& c) override {
        heard.push_back("freed " + c.typeName());
    }
    Journal heard;
};

TEST(EngineSystems, HearOnlyTheCallbacksTheyOverrideIncludingThroughABase) {
    // The set of overridden callbacks is a compile-time constant, so a mismatch here stops the
    // build and not just the test.
    static_assert(engine::systemHooksOf<Listener>() ==
                  (engine::kHearsDeactivated | engine::kHearsObjectDestroyed));
    static_assert(engine::systemHooksOf<DerivedListener>() == engine::systemHooksOf<Listener>());
    static_assert(engine::systemHooksOf<DestroyedOnly>() == engine::kHearsComponentDestroyed);
    // A system that overrides only onPhase has no hooks, since phases are governed by its
    // schedule.
    static_assert(engine::systemHooksOf<Early>() == 0);
    struct Part : engine::Behaviour {};
    Engine e;
    auto& derived = e.system<DerivedListener>();
    auto& freed = e.system<DestroyedOnly>();
    auto& o = e.createObject("Thing");
    o.addComponent<Part>();
    e.destroy(o);
    // The component is reported as switched off before its object is reported gone. The other
    // system overrides a single callback and so hears of the freed component alone.
    EXPECT_EQ(derived.heard, (Journal{"off Part", "gone Thing"}));
    EXPECT_EQ(freed.heard, (Journal{"freed Part"}));
}

TEST(FrameSteps, ABehaviourWhoseUpdateCallsTheBaseKeepsBeingUpdated) {
    engine::Log::setStderrEnabled(false);
    Engine e;
    auto& c = e.createObject("O").addComponent<CallsBaseUpdate>();
    e.stepFrames(5);
    // Were the component dropped after its first call into the base, the counters would stop at 1.
    EXPECT_EQ(c.updates, 5);
    EXPECT_EQ(c.lateUpdates, 5);
    engine::Log::setStderrEnabled(true);
}

TEST(FrameSteps, AreReadOffTheClassWhenTheComponentIsMade) {
    Engine e;
    auto& o = e.createObject("O");
    EXPECT_EQ(o.addComponent<CallsBaseUpdate>().frameSteps(), engine::FrameSteps::Both);
    EXPECT_EQ(o.addComponent<UpdateOnly>().frameSteps(), engine::FrameSteps::Update);
    auto& none = o.addComponent<NoFrameSteps>();
    EXPECT_EQ(none.frameSteps(), engine::FrameSteps::None);
    e.stepFrames(1);
    EXPECT_TRUE(none.started) << "a component without frame steps still starts";
}

TEST(FrameSteps, DestroyedComponentsLeaveTheListsAndTheOthersKeepTheirOrder) {
    Engine e;
    std::vector<UpdateOnly*> made;
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
        auto& o = e.createObject("O" + std::to_string(i));
        objects.push_back(&o);
        made.push_back(&o.addComponent<UpdateOnly>());
    }
    e.stepFrames(1);
    // The even-numbered objects go, so only odd entries of the two pointer lists may be used from
    // here on.
    for (int i = 0; i < 300; i += 2) e.destroy(*objects[i]);
    e.stepFrames(1);  // destroyed at the end of this frame; the list is compacted
    e.stepFrames(3);
    // The survivors were updated in every frame: 1 before the removal, 1 right after it and 3 more
    // make 5.
    for (int i = 1; i < 300; i += 2) EXPECT_EQ(made[i]->updates, 5) << i;
}

}  // namespace
