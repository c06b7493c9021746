/*
 * Drives an engine frame by frame and checks which behaviour callbacks run, in what order and in
 * which frame. Many tests attach a Recorder, step a known number of frames and compare the shared
 * journal with the expected lines. Small behaviours local to a test cover what recording alone
 * cannot show, such as the place of callbacks among the frame phases, a throw inside an update or
 * an object spawned in mid-frame. Awake and onEnable come as soon as an active object gets its
 * component, whereas start waits for a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "recorder.h"

using engine::Engine;
using engine::FramePhase;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::setStderrEnabled(false); }
    // The stderr switch belongs to Log and not to the engine, so it outlasts a test and has to be
    // turned back on here.
    void TearDown() override { engine::Log::setStderrEnabled(true); }
    Journal journal_;  // outlives the engine, whose teardown still writes to it
    Engine engine_{7};
};

TEST_F(LifecycleTest, StepsRunInOrderOncePerFrame) {
    auto& o = engine_.createObject("A");
    o.addComponent<Recorder>(journal_, "A");
    // No frame has run yet: both steps come from adding the component to an active object.
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"A.awake", "A.onEnable"}));
    engine_.stepFrames(2);
    EXPECT_EQ(journal_.lines,
              (std::vector<std::string>{"A.awake", "A.onEnable", "A.start", "A.update",
                                        "A.lateUpdate", "A.update", "A.lateUpdate"}));
}

TEST_F(LifecycleTest, FramePhasesFollowTheDocumentedOrder) {
    std::vector<std::string> order;
    auto hook = [&](FramePhase p, const char* name) {
        engine_.addPhaseHook(p, [&order, name] { order.push_back(name); });
    };
    // The hooks are added in an order unlike that of the phases, so the expected result cannot
    // come from registration order.
    hook(FramePhase::EndOfFrame, "endOfFrame");
    hook(FramePhase::Render, "render");
    hook(FramePhase::Tweens, "tweens");
    hook(FramePhase::Timers, "timers");
    hook(FramePhase::NextFrame, "nextFrame");
    hook(FramePhase::Physics, "physics");
    hook(FramePhase::Input, "input");

    class Probe : public engine::Behaviour {
      public:
        explicit Probe(std::vector<std::string>& o) : order_(o) {}
        void start() override { order_.push_back("start"); }
        void update() override { order_.push_back("update"); }
        void lateUpdate() override { order_.push_back("lateUpdate"); }
        std::vector<std::string>& order_;
    };
    engine_.createObject("P").addComponent<Probe>(order);
    engine_.stepFrames(1);
    // Start, update and lateUpdate have no hook here. The list fixes their place: the first two
    // between physics and nextFrame, the last between tweens and render.
    EXPECT_EQ(order,
              (std::vector<std::string>{"input", "physics", "start", "update", "nextFrame",
                                        "timers", "tweens", "lateUpdate", "render", "endOfFrame"}));
}

TEST_F(LifecycleTest, SceneBuildAwakesAfterTheWholeSceneExists) {
    engine::GameObject* seenByAwake = nullptr;
    class Finder : public engine::Behaviour {
      public:
        explicit Finder(engine::GameObject*& out) : out_(out) {}
        // Finder is added before "Later" is created, so this lookup succeeds only if awake is held
        // back until the build function is done.
        void awake() override { out_ = engine().find("Later"); }
        engine::GameObject*& out_;
    };
    engine_.registerScene("S", [&](Engine& e) {
        e.createObject("First").addComponent<Finder>(seenByAwake);
        e.createObject("Later");
    });
    engine_.loadScene("S");
    EXPECT_NE(seenByAwake, nullptr);
    EXPECT_EQ(engine_.activeSceneName(), "S");
}

TEST_F(LifecycleTest, DisabledBehaviourStartsInTheFirstFrameAfterItIsEnabled) {
    auto& o = engine_.createObject("A");
    auto& r = o.addComponent<Recorder>(journal_, "A");
    r.setEnabled(false);
    engine_.stepFrames(3);
    EXPECT_EQ(journal_.count("A.start"), 0);
    EXPECT_EQ(journal_.count("A.update"), 0);
    // Start is still owed after three disabled frames, and it runs in the same frame as the first
    // update.
    r.setEnabled(true);
    engine_.stepFrames(1);
    EXPECT_EQ(journal_.count("A.start"), 1);
    EXPECT_EQ(journal_.count("A.update"), 1);
    // Switching off and on between frames adds one more of each callback. OnEnable totals 3
    // (added, enabled, enabled again) and onDisable 2, while start stays at 1.
    r.setEnabled(false);
    r.setEnabled(true);
    engine_.stepFrames(1);
    EXPECT_EQ(journal_.count("A.start"), 1) << "start runs once only";
    EXPECT_EQ(journal_.count("A.onEnable"), 3);
    EXPECT_EQ(journal_.count("A.onDisable"), 2);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    auto& parent = engine_.createObject("P");
    parent.setActive(false);
    // The child is active in itself but sits under an inactive parent, so its component stays
    // silent until the parent is activated.
    auto& child = engine_.createObject("C", &parent.transform());
    child.addComponent<Recorder>(journal_, "C");
    EXPECT_TRUE(journal_.lines.empty());
    engine_.stepFrames(1);
    EXPECT_TRUE(journal_.lines.empty());
    parent.setActive(true);
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"C.awake", "C.onEnable"}));
    parent.setActive(false);
    EXPECT_EQ(journal_.lines.back(), "C.onDisable");
    // Switching the parent off changes what the child inherits, not its own flag.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(LifecycleTest, ThrowingStepIsLoggedAndTheFrameGoesOn) {
    class Thrower : public engine::Behaviour {
      public:
        void update() override { throw std::runtime_error("boom"); }
    };
    std::vector<engine::LogLine> lines;
    // The sink writes into a local vector, so it must be removed before that vector goes out of
    // scope.
    int sink = engine::Log::addSink([&](const engine::LogLine& l) { lines.push_back(l); });
    engine_.createObject("T").addComponent<Thrower>();
    // This object is created after the throwing one, so its two updates show that the throw did
    // not cut the frame short.
    engine_.createObject("A").addComponent<Recorder>(journal_, "A");
    engine_.stepFrames(2);
    engine::Log::removeSink(sink);
    EXPECT_EQ(journal_.count("A.update"), 2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find("Thrower.update on 'T': boom"), std::string::npos)
        << lines[0].text;
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public engine::Behaviour {
      public:
        explicit Spawner(Journal& j) : j_(j) {}
        void update() override {
            // The flag limits spawning to the first update, which keeps the later counts for "New"
            // at exactly one.
            if (!done_) engine().createObject("New").addComponent<Recorder>(j_, "New");
            done_ = true;
        }
        Journal& j_;
        bool done_ = false;
    };
    engine_.createObject("S").addComponent<Spawner>(journal_);
    engine_.stepFrames(1);
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"New.awake", "New.onEnable"}));
    EXPECT_EQ(journal_.count("New.start"), 0);
    EXPECT_EQ(journal_.count("New.update"), 0);
    engine_.stepFrames(1);
    EXPECT_EQ(journal_.count("New.start"), 1);
    EXPECT_EQ(journal_.count("New.update"), 1);
}

}  // namespace

namespace {

TEST(FrameLoopTest, ComponentsWithoutAFrameStepAreNotVisitedAgain) {
    engine::Log::setStderrEnabled(false);
    class Quiet : public engine::Behaviour {};
    class Counter : public engine::Behaviour {
      public:
        void update() override { ++updates; }
        int updates = 0;
    };
    engine::Engine e;
    auto& o = e.createObject("O");
    auto& quiet = o.addComponent<Quiet>();
    auto& counter = o.addComponent<Counter>();
    e.stepFrames(3);
    EXPECT_EQ(counter.updates, 3) << "a component with a step of its own is still called";
    // Toggling the component that has no frame step must leave its neighbour's updates alone:
    // three frames, then one more, make 4.
    quiet.setEnabled(false);
    quiet.setEnabled(true);
    e.stepFrames(1);
    EXPECT_EQ(counter.updates, 4);
    engine::Log::setStderrEnabled(true);
}

}  // namespace
