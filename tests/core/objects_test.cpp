/*
 * Runs an Engine through creation, destruction, scene loads, searches and component lookup, and
 * checks what a caller can see afterwards. Recorder components write lines such as "A.onDestroy"
 * into a Journal, so the order of life-cycle calls can be compared as text, while Ref handles tell
 * whether an object still lives. Much depends on where a destroy is asked for: inside stepFrames
 * it waits for the end of the frame, outside it acts at once, unless an activation or a scene
 * build is under way. The last tests check tag, name and component-kind answers against
 * expectations worked out separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component_kind.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

class ObjectsTest : public ::testing::Test {
  protected:
    // Only the output to stderr is switched off. Sinks still receive lines, which the scene-load
    // test below needs in order to see its warning. The switch belongs to Log and not to one
    // engine, so TearDown has to put it back for tests that run later in the same process.
    void SetUp() override { engine::Log::setStderrEnabled(false); }
    void TearDown() override { engine::Log::setStderrEnabled(true); }
    Journal journal_;  // outlives the engine, whose teardown still writes to it
    Engine engine_{3};
};

TEST_F(ObjectsTest, DestroyDuringFrameIsDeferredToItsEnd) {
    auto& a = engine_.createObject("A");
    a.addComponent<Recorder>(journal_, "A");
    Ref<GameObject> ref(a);
    class Killer : public engine::Behaviour {
      public:
        explicit Killer(Ref<GameObject> t) : target_(t) {}
        void update() override {
            if (target_) engine().destroy(*target_);
            // Read after the destroy call and within the same update. A destroy that acted at once
            // would have emptied target_ by now and left this false.
            stillThere_ = static_cast<bool>(target_);
        }
        Ref<GameObject> target_;
        bool stillThere_ = false;
    };
    // Killer sits on an object of its own, so its fields can still be read once A has gone.
    auto& killer = engine_.createObject("K").addComponent<Killer>(ref);
    engine_.stepFrames(1);
    EXPECT_TRUE(killer.stillThere_) << "the object lives until the end of the frame";
    EXPECT_FALSE(ref) << "and reads empty after it";
    // onDestroy must be the last thing A says: no later step of the frame may reach it. The single
    // onDisable shows that marking the object and tearing it down do not both disable it.
    EXPECT_EQ(journal_.lines.back(), "A.onDestroy");
    EXPECT_EQ(journal_.count("A.onDisable"), 1);
    EXPECT_EQ(engine_.find("A"), nullptr);
}

TEST_F(ObjectsTest, DelayedDestroyWaitsOnTheGameClock) {
    auto& a = engine_.createObject("A");
    Ref<GameObject> ref(a);
    // The numbers fit a step of 1/60 s. After 29 frames the clock is at about 0.483 s and the
    // object lives; the thirtieth frame reaches 0.5 s and takes it.
    engine_.destroy(a, 0.5f);
    engine_.stepFrames(29);
    EXPECT_TRUE(ref);
    engine_.stepFrames(1);
    EXPECT_FALSE(ref);
}

// Delays that fall between frames: the object goes in the first frame that reaches its time,
// not one frame before it.
TEST_F(ObjectsTest, DelayedDestroyOffAFrameBoundaryGoesInTheFrameThatReachesIt) {
    struct Case {
        float delay;
        int framesAlive;
    };
    // In frames of 1/60 s, 0.49 s is 29.4 frames, so frame 30 is the first to reach it and the
    // object outlives 29. 0.51 s is 30.6 frames, so it outlives 30. 0.01 s (0.6 of a frame) and
    // 1/120 s (half a frame) both fall due in the very first frame, and stepFrames(0) leaves the
    // object as it is.
    for (Case c : {Case{0.49f, 29}, Case{0.51f, 30}, Case{0.01f, 0}, Case{1.0f / 120, 0}}) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        auto& a = engine_.createObject("A");
        Ref<GameObject> ref(a);
        engine_.destroy(a, c.delay);
        engine_.stepFrames(c.framesAlive);
        EXPECT_TRUE(ref);
        engine_.stepFrames(1);
        EXPECT_FALSE(ref);
    }
}

TEST_F(ObjectsTest, RootsDestroyedTogetherLeaveTheOthersInOrder) {
    // Destroys another object, and puts its own object under a survivor, as it goes.
    class Parting : public engine::Behaviour {
      public:
        Parting(Ref<GameObject> next, engine::Transform* adopter)
            : next_(next), adopter_(adopter) {}
        void onDestroy() override {
            // Runs while the engine is already tearing objects down, so it adds one more to the
            // work in hand. R6 was not marked when the teardown began and must still be gone when
            // the frame returns.
            if (next_) engine().destroy(*next_);
            // Moves an object that is already going: R8 leaves the list of roots for the children
            // of R9 while that list is being cleared. It must not come to rest there, which is why
            // R9 is expected to have no children at the end.
            if (adopter_) transform().setParent(adopter_);
        }
        Ref<GameObject> next_;
        engine::Transform* adopter_;
    };
    std::vector<GameObject*> roots;
    for (int i = 0; i < 10; ++i) roots.push_back(&engine_.createObject("R" + std::to_string(i)));
    Ref<GameObject> child(engine_.createObject("Child", &roots[4]->transform()));
    roots[4]->addComponent<Parting>(Ref<GameObject>(*roots[6]), nullptr);
    roots[8]->addComponent<Parting>(Ref<GameObject>(), &roots[9]->transform());
    engine_.destroy(*roots[2], 0.01f);  // due within the first frame
    class Destroyer : public engine::Behaviour {
      public:
        explicit Destroyer(std::vector<Ref<GameObject>> targets) : targets_(std::move(targets)) {}
        void update() override {
            for (auto& t : targets_) {
                // Each handle is tested first because the targets are gone after the first frame,
                // while this update would run again in any later one.
                if (t) engine().destroy(*t);
            }
        }
        std::vector<Ref<GameObject>> targets_;
    };
    // The update marks R1, R4 and R8, the delay takes R2, R4 takes R6 as it goes, and Child goes
    // with its parent R4. Of the ten roots that leaves R0, R3, R5, R7 and R9, still in the order
    // they were made.
    roots[0]->addComponent<Destroyer>(std::vector<Ref<GameObject>>{
        Ref<GameObject>(*roots[1]), Ref<GameObject>(*roots[4]), Ref<GameObject>(*roots[8])});
    engine_.stepFrames(1);

    std::vector<std::string> left;
    for (auto& r : engine_.activeScene()->roots()) left.push_back(r->name());
    EXPECT_EQ(left, (std::vector<std::string>{"R0", "R3", "R5", "R7", "R9"}));
    EXPECT_FALSE(child);
    EXPECT_EQ(roots[9]->transform().childCount(), 0) << "adopted while torn down, still freed";
    EXPECT_EQ(engine_.find("R6"), nullptr);
}

TEST_F(ObjectsTest, DestroyingAParentDestroysChildrenAndTheirHandles) {
    auto& p = engine_.createObject("P");
    auto& c = engine_.createObject("C", &p.transform());
    auto& rec = c.addComponent<Recorder>(journal_, "C");
    Ref<Recorder> recRef(rec);
    Ref<GameObject> childRef(c);
    engine_.destroy(p);  // outside a frame: at once
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    // The arrow on an empty handle throws and does not reach into freed storage. This handle is to
    // a component of the child, so destroying P has emptied handles two steps down: P, then C,
    // then C's Recorder.
    EXPECT_THROW(recRef->enabled(), engine::MissingObjectError);
}

TEST_F(ObjectsTest, SurvivingRootsKeepAcrossSceneLoadsOthersGo) {
    engine_.registerScene("One", [&](Engine& e) {
        auto& keep = e.createObject("Keep");
        keep.addComponent<Recorder>(journal_, "Keep");
        e.dontDestroyOnLoad(keep);
        auto& root = e.createObject("Root");
        auto& child = e.createObject("Child", &root.transform());
        e.dontDestroyOnLoad(child);  // a child cannot survive alone: warning, no effect
        root.addComponent<Recorder>(journal_, "Root");
    });
    engine_.registerScene("Two", [](Engine& e) { e.createObject("Fresh"); });
    std::vector<engine::LogLine> lines;
    // The builder runs inside loadScene and not when it is registered, so a sink added here still
    // hears the warning. It writes to a local vector, so it has to be removed before that vector
    // goes out of scope.
    int sink = engine::Log::addSink([&](const engine::LogLine& l) { lines.push_back(l); });
    engine_.loadScene("One");
    engine::Log::removeSink(sink);
    bool warned = false;
    for (auto& l : lines) warned |= (l.level == engine::LogLevel::Warning);
    EXPECT_TRUE(warned);

    engine_.stepFrames(1);
    engine_.loadScene("Two");
    // Keep was made by scene One and is found in Two. Its one awake and no onDestroy show that it
    // was carried over, not built again. Child goes with Root although it asked to stay.
    EXPECT_NE(engine_.find("Keep"), nullptr);
    EXPECT_EQ(engine_.find("Root"), nullptr);
    EXPECT_EQ(engine_.find("Child"), nullptr);
    EXPECT_NE(engine_.find("Fresh"), nullptr);
    EXPECT_EQ(journal_.count("Root.onDestroy"), 1);
    EXPECT_EQ(journal_.count("Keep.onDestroy"), 0);
    EXPECT_EQ(journal_.count("Keep.awake"), 1);
}

namespace {
/// Destroys its own object when it awakes (a copy that finds it is not needed).
class SelfDestroying : public engine::Component {
  public:
    void awake() override { engine().destroy(gameObject()); }
};
}  // namespace

TEST_F(ObjectsTest, AnAwakeThatDestroysItsObjectDuringASceneBuildWaitsForTheBuildsAwakes) {
    engine_.registerScene("Copies", [&](Engine& e) {
        auto& first = e.createObject("First");
        // The order of these two matters. SelfDestroying was added first and awakes first, so
        // First is already marked when the Recorder's turn comes and its awake is skipped. Second,
        // made later, shows that the rest of the build still awakes.
        first.addComponent<SelfDestroying>();
        first.addComponent<Recorder>(journal_, "SameObject");
        auto& second = e.createObject("Second");
        second.addComponent<Recorder>(journal_, "Other");
    });
    engine_.loadScene("Copies");  // outside a frame: built, awoken and cleaned up at once
    EXPECT_EQ(engine_.find("First"), nullptr);
    EXPECT_NE(engine_.find("Second"), nullptr);
    EXPECT_EQ(journal_.count("SameObject.awake"), 0) << "its object is already on its way out";
    EXPECT_EQ(journal_.count("Other.awake"), 1);
    engine_.stepFrames(1);
    EXPECT_EQ(journal_.count("Other.start"), 1);
}

namespace {
/// Records its steps and, in the step it is given, destroys its own object or its parent,
/// then keeps using its own members as a duplicate service does after asking to go.
class DestroysInAStep : public Recorder {
  public:
    enum class Step { Awake, OnEnable };
    // The name written to the journal is fixed, whatever the step or the target, so one expected
    // list can serve every combination in the test below.
    DestroysInAStep(Journal& j, Step step, bool parent)
        : Recorder(j, "Destroyer"), step_(step), parent_(parent) {}
    void awake() override {
        // The base class records the step before the destroy is asked for, so the line is in the
        // journal whatever the request sets off.
        Recorder::awake();
        if (step_ == Step::Awake) destroyTarget();
    }
    void onEnable() override {
        Recorder::onEnable();
        if (step_ == Step::OnEnable) destroyTarget();
    }

  private:
    void destroyTarget() {
        GameObject& self = gameObject();
        // With parent_ set, the object must have a parent, because the pointer is used without a
        // test. The test meets this by making Copy under Holder.
        engine().destroy(parent_ ? self.transform().parent()->gameObject() : self);
        // A write to a member after the request. It needs the component's storage to be there
        // still, and so relies on the destroy waiting until the activation is over.
        asked_ = true;
    }
    Step step_;
    bool parent_;
    bool asked_ = false;
};
}  // namespace

TEST_F(ObjectsTest, ADestroyAskedForInAwakeOrOnEnableOutsideAFrameWaitsForTheActivation) {
    using Step = DestroysInAStep::Step;
    // The same steps as inside a frame: the activation runs to its end, then the object goes
    // before the call that activated it returns.
    const std::vector<std::string> expected{
        "Neighbour.awake",     "Neighbour.onEnable",  "Destroyer.awake",     "Destroyer.onEnable",
        "Neighbour.onDisable", "Neighbour.onDestroy", "Destroyer.onDisable", "Destroyer.onDestroy"};
    // Destroyer.onEnable is expected even where awake has already asked for the destroy, since the
    // activation is not cut short. Holder carries no Recorder, so destroying the parent adds no
    // lines and the list stays the same for both targets.
    for (Step step : {Step::Awake, Step::OnEnable}) {
        for (bool bySetActive : {false, true}) {
            for (bool parent : {false, true}) {
                SCOPED_TRACE(std::string(step == Step::Awake ? "awake" : "onEnable") +
                             (bySetActive ? ", activated by setActive" : ", added directly") +
                             (parent ? ", destroys its parent" : ", destroys its own object"));
                // Each of the eight combinations gets a journal and an engine of its own, so no
                // line carries over. The journal comes first because locals are destroyed in
                // reverse order, and the engine may write to it as it goes.
                Journal journal;
                Engine engine(5);
                auto& holder = engine.createObject("Holder");
                auto& copy = engine.createObject("Copy", &holder.transform());
                // On an inactive object added components do not awake, so both recorders stay
                // silent until setActive(true). On an active one each awakes within its own
                // addComponent call, and the Neighbour is done before the Destroyer is added.
                if (bySetActive) copy.setActive(false);
                copy.addComponent<Recorder>(journal, "Neighbour");
                // The returned reference is dropped on purpose: on an active object the component
                // and its object are already gone when this call returns.
                copy.addComponent<DestroysInAStep>(journal, step, parent);
                if (bySetActive) {
                    // Never awoken: it goes with its object and hears nothing.
                    copy.addComponent<Recorder>(journal, "Later");
                    copy.setActive(true);
                }
                EXPECT_EQ(journal.lines, expected);
                EXPECT_EQ(engine.find("Copy"), nullptr);
                // Holder may be missing only where the parent was the target; where Copy destroys
                // itself, its parent has to stay.
                EXPECT_EQ(engine.find("Holder") == nullptr, parent);
                engine.stepFrames(2);
                EXPECT_EQ(journal.lines, expected) << "nothing of it starts or updates";
            }
        }
    }
}

TEST_F(ObjectsTest, SceneLoadRequestedInAFrameHappensAtItsEnd) {
    engine_.registerScene("A", [](Engine& e) { e.createObject("InA"); });
    engine_.registerScene("B", [](Engine& e) { e.createObject("InB"); });
    engine_.loadScene("A");
    // Asks for the load from inside the frame. The name check keeps the hook from asking again
    // once B is the active scene.
    engine_.addPhaseHook(engine::FramePhase::Input, [&] {
        if (engine_.activeSceneName() == "A") engine_.loadScene("B");
    });
    std::string sceneAtRender;
    // Looks later in the same frame that asked for B. "A" here and "B" after stepFrames together
    // place the switch behind the render phase. The hook writes to a local, so no frame may be
    // stepped once this test body has returned.
    engine_.addPhaseHook(engine::FramePhase::Render,
                         [&] { sceneAtRender = engine_.activeSceneName(); });
    engine_.stepFrames(1);
    EXPECT_EQ(sceneAtRender, "A");
    EXPECT_EQ(engine_.activeSceneName(), "B");
    EXPECT_THROW(engine_.loadScene("Nowhere"), engine::EngineError);
}

TEST_F(ObjectsTest, FindByNameSkipsInactiveFindByTagAndPath) {
    auto& canvas = engine_.createObject("Canvas");
    auto& hud = engine_.createObject("HUD", &canvas.transform());
    auto& label = engine_.createObject("BulletText", &hud.transform());
    auto& e1 = engine_.createObject("E1");
    auto& e2 = engine_.createObject("E2");
    e1.setTag("Enemy");
    e2.setTag("Enemy");
    EXPECT_EQ(engine_.find("BulletText"), &label);
    EXPECT_EQ(engine_.find("Canvas/HUD/BulletText"), &label);
    EXPECT_EQ(label.path(), "Canvas/HUD/BulletText");
    EXPECT_EQ(engine_.findAllWithTag("Enemy").size(), 2u);
    // Only HUD is switched off. BulletText keeps its own flag and is left out all the same,
    // because a search looks at the whole chain of parents. Giving the full path does not get
    // round this.
    hud.setActive(false);
    EXPECT_EQ(engine_.find("BulletText"), nullptr);
    EXPECT_EQ(engine_.find("Canvas/HUD/BulletText"), nullptr);
    e2.setActive(false);
    EXPECT_EQ(engine_.findAllWithTag("Enemy"), std::vector<GameObject*>{&e1});
    EXPECT_EQ(engine_.findWithTag("Enemy"), &e1);
}

TEST_F(ObjectsTest, FindByTagSkipsAnInactiveFirstOneAndOneUnderAnInactiveParent) {
    auto& parent = engine_.createObject("Parent");
    auto& first = engine_.createObject("First", &parent.transform());
    auto& second = engine_.createObject("Second");
    auto& third = engine_.createObject("Third");
    for (GameObject* o : {&first, &second, &third}) o->setTag("Player");
    EXPECT_EQ(engine_.findWithTag("Player"), &first);
    // First is not switched off itself; its inactive parent is enough to pass it over, and the
    // answer moves on to the next object with the tag.
    parent.setActive(false);
    EXPECT_EQ(engine_.findWithTag("Player"), &second);
    second.setActive(false);
    EXPECT_EQ(engine_.findWithTag("Player"), &third);
    third.setActive(false);
    EXPECT_EQ(engine_.findWithTag("Player"), nullptr);
    // First is still hidden by its parent and Third is off, so Second is the only candidate. Being
    // inactive for a while did not cost it its tag.
    second.setActive(true);
    EXPECT_EQ(engine_.findWithTag("Player"), &second);
}

TEST_F(ObjectsTest, FindByNameFollowsRenamesDestructionAndSceneOrder) {
    auto& a = engine_.createObject("Target");
    EXPECT_EQ(engine_.find("Target"), &a);
    EXPECT_EQ(engine_.find("Nobody"), nullptr);

    a.setName("Renamed");
    EXPECT_EQ(engine_.find("Target"), nullptr);
    EXPECT_EQ(engine_.find("Renamed"), &a);

    // Of several with one name, the first in the scene's depth-first order, whichever was
    // made or named first.
    auto& parent = engine_.createObject("Parent");
    auto& late = engine_.createObject("Twin");
    auto& early = engine_.createObject("Early", &parent.transform());
    early.setName("Twin");
    EXPECT_EQ(engine_.find("Twin"), &early) << "a root's children come before later roots";
    // The roots now stand as Renamed, Parent, Twin. Index 0 puts late ahead of Parent and so ahead
    // of early. Index 2 puts it back at the end, where it is found only because Parent, and early
    // with it, has been switched off.
    late.transform().setSiblingIndex(0);
    EXPECT_EQ(engine_.find("Twin"), &late);
    late.transform().setSiblingIndex(2);
    parent.setActive(false);
    EXPECT_EQ(engine_.find("Twin"), &late);

    // Marked for destruction in a frame: no longer found, and gone once destroyed.
    class Destroyer : public engine::Behaviour {
      public:
        explicit Destroyer(Ref<GameObject> t) : target_(t) {}
        void update() override {
            if (!target_) return;
            engine().destroy(*target_);
            // early is still hidden under its inactive parent, so late is the only Twin that could
            // turn up. Finding nothing means the mark alone hides it, before it is torn down.
            foundWhileMarked_ = engine().find("Twin");
            searched_ = true;
        }
        Ref<GameObject> target_;
        GameObject* foundWhileMarked_ = nullptr;
        // Tells a search that found nothing from an update that never ran, since foundWhileMarked_
        // is null from the start.
        bool searched_ = false;
    };
    auto& d = engine_.createObject("D").addComponent<Destroyer>(Ref<GameObject>(late));
    engine_.stepFrames(1);
    EXPECT_TRUE(d.searched_);
    EXPECT_EQ(d.foundWhileMarked_, nullptr);
    EXPECT_EQ(engine_.find("Twin"), nullptr);
    parent.setActive(true);
    EXPECT_EQ(engine_.find("Twin"), &early);

    // Objects that survive scene loads are found too, after the scene's own.
    engine_.registerScene("Next", [](Engine& e) { e.createObject("Kept"); });
    auto& kept = engine_.createObject("Kept");
    engine_.dontDestroyOnLoad(kept);
    engine_.loadScene("Next");
    // Two objects are now called Kept, the scene's own and the survivor, and the scene's own
    // answers first. Renaming it uncovers the survivor, still at its old address.
    GameObject* found = engine_.find("Kept");
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, &kept);
    EXPECT_EQ(engine_.find("Renamed"), nullptr) << "the old scene's objects are gone";
    found->setName("Other");
    EXPECT_EQ(engine_.find("Kept"), &kept);
}

TEST_F(ObjectsTest, TemplatesInstantiateAtPositionAndRotationAwakeAfterBuild) {
    int childrenSeenInAwake = -1;
    class Root : public engine::Behaviour {
      public:
        explicit Root(int& out) : out_(out) {}
        // The builder adds Root before it creates Body, so a count of 1 proves that awake waited
        // for the whole builder. An awake inside addComponent would have seen 0, and -1 would mean
        // that it never ran.
        void awake() override { out_ = transform().childCount(); }
        int& out_;
    };
    engine_.registerTemplate("Prefabs/Enemy0", [&](GameObject& root) {
        root.setTag("Enemy");
        root.addComponent<Root>(childrenSeenInAwake);
        engine_.createObject("Body", &root.transform());
    });
    auto rot = engine::Quat::euler(0, 90, 0);
    auto& e = engine_.instantiate("Prefabs/Enemy0", {1, 2, 3}, rot);
    // The instance is named after the last part of the template's path, so "Prefabs/Enemy0" gives
    // "Enemy0". The tag comes from the builder.
    EXPECT_EQ(e.name(), "Enemy0");
    EXPECT_EQ(e.tag(), "Enemy");
    EXPECT_EQ(e.transform().position(), (engine::Vec3{1, 2, 3}));
    EXPECT_NEAR(e.transform().rotation().y, rot.y, 1e-6);
    EXPECT_EQ(childrenSeenInAwake, 1);
    EXPECT_THROW(engine_.instantiate("Prefabs/None"), engine::EngineError);
}

TEST_F(ObjectsTest, ComponentLookupAndTypeName) {
    auto& o = engine_.createObject("O");
    auto& r = o.addComponent<Recorder>(journal_, "O");
    EXPECT_EQ(o.getComponent<Recorder>(), &r);
    EXPECT_EQ(r.typeName(), "Recorder");
    auto& child = engine_.createObject("C", &o.transform());
    auto& r2 = child.addComponent<Recorder>(journal_, "C");
    EXPECT_EQ(o.getComponentsInChildren<Recorder>().size(), 2u);
    // The search upwards begins at the object itself: the child's own Recorder is the answer, not
    // the one on its parent O.
    EXPECT_EQ(child.getComponentInParent<Recorder>(), &r2);
    // Destroys one component and leaves its object in place, so the lookup on child afterwards is
    // still valid and finds nothing.
    engine_.destroy(r2);
    EXPECT_EQ(child.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal_.count("C.onDestroy"), 1);
}

}  // namespace

namespace {

TEST(TagIndex, UntaggingManyKeepsTheOthersInTheOrderTheyWereTagged) {
    engine::Engine e;
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 500; ++i) {
        auto& o = e.createObject("E" + std::to_string(i));
        o.setTag("Enemy");
        objects.push_back(&o);
    }
    // Enough holes that the list is compacted on the way.
    for (int i = 0; i < 500; ++i) {
        // Outside a frame each destroy acts at once, so 333 of the 500 leave the tag's list one by
        // one and the 167 multiples of 3 remain.
        if (i % 3 != 0) e.destroy(*objects[i]);
    }
    objects[3]->setTag("Untagged");
    objects[3]->setTag("Enemy");  // tagged again: now the last
    std::vector<std::string> names;
    for (engine::GameObject* o : e.findAllWithTag("Enemy")) names.push_back(o->name());
    std::vector<std::string> expected;
    for (int i = 0; i < 500; i += 3) {
        // E3 lost its place when its tag was taken away, so it is skipped here and added behind
        // the others, after E498.
        if (i != 3) expected.push_back("E" + std::to_string(i));
    }
    expected.push_back("E3");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(e.findWithTag("Enemy")->name(), "E0");

    // The visiting form sees the same objects in the same order, inactive ones left out, and
    // goes no further than asked.
    objects[0]->setActive(false);
    expected.erase(expected.begin());
    std::vector<std::string> visited;
    e.forEachWithTag("Enemy", [&](engine::GameObject& o) {
        visited.push_back(o.name());
        return true;
    });
    EXPECT_EQ(visited, expected);
    visited.clear();
    e.forEachWithTag("Enemy", [&](engine::GameObject& o) {
        visited.push_back(o.name());
        // A true result goes on and a false one stops. At the third object the size is 3, the test
        // 3 < 3 fails, and no fourth is visited.
        return visited.size() < 3;
    });
    EXPECT_EQ(visited, std::vector<std::string>(expected.begin(), expected.begin() + 3));
    // The callback throws if it is ever called, so getting past this line shows that a tag nobody
    // carries visits nothing.
    e.forEachWithTag("Nobody", [](engine::GameObject&) -> bool { throw std::logic_error("none"); });
}

TEST(NameIndex, FindFollowsManyOfOneNameLeavingInAnyOrder) {
    // Children of one name under roots of their own, as the enemies' bodies are; they leave in
    // a shuffled order, and each find answers as a walk of the scene would.
    engine::Engine e;
    std::vector<engine::GameObject*> bodies;
    for (int i = 0; i < 300; ++i) {
        auto& root = e.createObject("Root" + std::to_string(i));
        bodies.push_back(&e.createObject("Body", &root.transform()));
    }
    std::vector<std::size_t> order(bodies.size());
    // 113 and 300 have no common factor, so each index comes up exactly once: 0, 113, 226, then
    // 339 % 300 = 39, and so on.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = (i * 113) % order.size();
    std::vector<bool> gone(bodies.size(), false);
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::size_t i = order[n];
        // Every other one through its root, the rest on their own.
        if (n % 2 == 0) {
            // Taking the root takes its Body along. The other branch leaves a root without
            // children in the scene, which the search must pass over.
            e.destroy(bodies[i]->transform().parent()->gameObject());
        } else {
            e.destroy(*bodies[i]);
        }
        gone[i] = true;
        // The roots were made in index order, so the first body not yet gone is also the first
        // that a depth-first walk would meet. After the last round none is left and nullptr is
        // expected.
        auto first = std::find(gone.begin(), gone.end(), false);
        engine::GameObject* expected =
            first == gone.end() ? nullptr : bodies[std::size_t(first - gone.begin())];
        ASSERT_EQ(e.find("Body"), expected) << n;
    }
    // A renamed one leaves its old name's list and joins the new one's.
    auto& late = e.createObject("Body");
    auto& other = e.createObject("Body");
    late.setName("Late");
    EXPECT_EQ(e.find("Body"), &other);
    EXPECT_EQ(e.find("Late"), &late);
    other.setName("Late");
    EXPECT_EQ(e.find("Body"), nullptr);
    EXPECT_EQ(e.find("Late"), &late) << "the first in the scene of the two";
}

TEST(ComponentKindTest, AnswersAsADynamicCastWouldAskedAgainAndAgain) {
    struct Sought : engine::Behaviour {};
    struct Derived : Sought {};
    struct Other : engine::Behaviour {};
    struct Mixin {
        virtual ~Mixin() = default;
        int padding = 7;
    };
    // Component is not its first base: the answer must point at the Sought part.
    struct Mixed : Mixin, Sought {};
    Engine e;
    auto& o = e.createObject("O");
    // Held as plain Component pointers, so the answer has to come from the object's real class.
    // The Sought, Derived and Mixed parts must give a pointer, the Other part null.
    engine::Component* parts[] = {&o.addComponent<Sought>(), &o.addComponent<Derived>(),
                                  &o.addComponent<Other>(), &o.addComponent<Mixed>()};
    engine::ComponentKind<Sought> kind;
    // The second round puts the same questions to a kind that has answered them before, so
    // repeated answers are held against dynamic_cast too, a repeated null included.
    for (int round = 0; round < 2; ++round) {
        for (engine::Component* c : parts) {
            EXPECT_EQ(kind.as(*c), dynamic_cast<Sought*>(c)) << c->typeName() << " " << round;
        }
    }
}

/// One of many component classes, every third one a Sought.
struct SoughtBase : engine::Behaviour {};
template <int I>
struct NumberedKind : std::conditional_t<I % 3 == 0, SoughtBase, engine::Behaviour> {};

template <int... I>
std::vector<engine::Component*> addNumberedKinds(GameObject& o, std::integer_sequence<int, I...>) {
    // Elements of a braced list are evaluated from left to right, so the components are added in
    // index order and entry n is the NumberedKind<n>.
    return {&o.addComponent<NumberedKind<I>>()...};
}

TEST(ComponentKindTest, ManyClassesAskedInTurnGetTheirOwnAnswers) {
    // More classes than the first table holds, asked in an order that interleaves them, so
    // that the answers must survive the table's growth.
    Engine e;
    auto& o = e.createObject("O");
    std::vector<engine::Component*> parts =
        addNumberedKinds(o, std::make_integer_sequence<int, 70>{});
    engine::ComponentKind<SoughtBase> kind;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t n = 0; n < parts.size(); ++n) {
            // 17 and 70 have no common factor, so each round asks every part once. Round 0 goes 0,
            // 17, 34, 51, 68, 15; each later round starts one further along.
            engine::Component* c = parts[(n * 17 + std::size_t(round)) % parts.size()];
            EXPECT_EQ(kind.as(*c), dynamic_cast<SoughtBase*>(c)) << c->typeName() << " " << round;
        }
    }
}

}  // namespace
