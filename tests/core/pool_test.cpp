// Pooled templates: a destroyed instance waits in its template's pool and the next
// instantiation builds it again in the same storage. What a component, a handle or a search can
// see must be what a new instance would show.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Pooling;
using engine::Ref;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

/// A component whose value the template sets and play changes.
class Speed : public engine::Behaviour {
  public:
    explicit Speed(float value) : value(value) {}
    float value;
    // The template never sets this one. A test raises it to 7, and the reused instance must show 0
    // again.
    int hits = 0;
};

// Instances take the last part of this path as their name, so the tests look for "Shot" and
// "B/Shot".
constexpr const char* kShot = "Prefabs/Shot";

// Sets up one pooled template that the tests share. Their expected numbers rest on its shape: two
// components on the root, a speed of 3, and one child at local height 1. A change to the builder
// in SetUp has to be carried into those checks.
class PoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        // A root with a recorder and a value, and a child "Body" with a recorder of its own.
        engine_.registerTemplate(
            kShot,
            [this](GameObject& root) {
                root.setTag("Shot");
                root.addComponent<Recorder>(journal_, "root");
                root.addComponent<Speed>(3.0f);
                GameObject& body = engine_.createObject("Body", &root.transform());
                body.addComponent<Recorder>(journal_, "body");
                body.transform().setLocalPosition({0, 1, 0});
            },
            Pooling::Pooled);
    }
    void TearDown() override { engine::Log::setStderrEnabled(true); }

    GameObject& shot(engine::Vec3 at = {}) { return engine_.instantiate(kShot, at); }
    /// Destroyed at the end of a frame, as the game destroys: back in the pool after it.
    void destroyInFrame(GameObject& o) {
        // The hook holds a Ref, not the plain reference, because it is not removed here and runs
        // again in later frames. By then the Ref is empty, and it stays empty when the storage is
        // reused, so an old hook cannot destroy the instance's next life.
        engine_.addPhaseHook(engine::FramePhase::Input, [this, ref = Ref<GameObject>(o)] {
            if (GameObject* target = ref.get()) engine_.destroy(*target);
        });
        engine_.stepFrames(1);
    }

    // Declared before the engine so that it is destroyed after it: components record into it, and
    // the engine's teardown may still call them.
    Journal journal_;
    Engine engine_{5};
};

TEST_F(PoolTest, DestroyedInstanceWaitsInThePoolAndIsBuiltAgainInTheSameStorage) {
    GameObject& first = shot();
    GameObject* body = &first.transform().child(0).gameObject();
    EXPECT_EQ(engine_.pooledCount(kShot), 0u);
    destroyInFrame(first);
    // An instance counts once, by its root: the pool reports 1 although a Body waits along with
    // it. While the instance was in use it did not count at all.
    EXPECT_EQ(engine_.pooledCount(kShot), 1u);
    EXPECT_EQ(engine_.findWithTag("Shot"), nullptr);
    EXPECT_EQ(engine_.find("Body"), nullptr);

    GameObject& second = shot();
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(&second.transform().child(0).gameObject(), body);
    EXPECT_EQ(engine_.pooledCount(kShot), 0u);
    EXPECT_EQ(engine_.findWithTag("Shot"), &second);
    EXPECT_EQ(engine_.find("Body"), body);
}

TEST_F(PoolTest, ReusedInstanceHearsTheStepsOfANewOneInOrder) {
    GameObject& first = shot();
    engine_.stepFrames(1);
    journal_.lines.clear();
    // Teardown goes from the child up to the root, and each object is disabled and destroyed
    // before the next. Awaking below goes the other way, root first.
    engine_.destroy(first);  // outside a frame: at once
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"body.onDisable", "body.onDestroy",
                                                        "root.onDisable", "root.onDestroy"}));
    journal_.lines.clear();

    shot();
    // Awake and onEnable once the whole instance exists, start in the next frame.
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"root.awake", "root.onEnable", "body.awake",
                                                        "body.onEnable"}));
    // The frame runs by step and not by object: both components start, then both update, then both
    // have their lateUpdate.
    engine_.stepFrames(1);
    EXPECT_EQ(journal_.lines,
              (std::vector<std::string>{"root.awake", "root.onEnable", "body.awake",
                                        "body.onEnable", "root.start", "body.start", "root.update",
                                        "body.update", "root.lateUpdate", "body.lateUpdate"}));
}

TEST_F(PoolTest, HandlesToTheEarlierLifeStayEmptyAfterReuse) {
    GameObject& first = shot();
    Ref<GameObject> oldObject(first);
    Ref<GameObject> oldBody(first.transform().child(0).gameObject());
    Ref<Speed> oldSpeed(first.getComponent<Speed>());
    Speed* oldSpeedAt = first.getComponent<Speed>();
    destroyInFrame(first);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldSpeed);

    GameObject& second = shot();
    ASSERT_EQ(&second, &first);
    // This has to hold for the checks below to mean anything. With the old address in use again, a
    // handle that compared addresses alone would come back to life.
    ASSERT_EQ(second.getComponent<Speed>(), oldSpeedAt);  // the same storage, a new life
    EXPECT_EQ(oldObject.get(), nullptr);
    EXPECT_EQ(oldBody.get(), nullptr);
    EXPECT_EQ(oldSpeed.get(), nullptr);
    // On an empty handle get() gives null, while require() throws.
    EXPECT_THROW(oldSpeed.require(), engine::MissingObjectError);

    Ref<GameObject> newObject(second);
    Ref<Speed> newSpeed(second.getComponent<Speed>());
    EXPECT_EQ(newObject.get(), &second);
    EXPECT_EQ(newSpeed.get(), oldSpeedAt);
    destroyInFrame(second);
    EXPECT_FALSE(newObject);
    EXPECT_FALSE(newSpeed);
}

TEST_F(PoolTest, ReusedInstanceKeepsTheHandleTokensOfItsEarlierLife) {
    // A handle's token is made once per storage: taking handles to a reused instance allocates
    // nothing new.
    GameObject& first = shot();
    // Only the address is kept, not a share in the token, so the test does not itself keep the
    // token alive across the reuse.
    const void* objectToken = first.aliveToken().lock().get();
    const void* speedToken = first.getComponent<Speed>()->aliveToken().lock().get();
    destroyInFrame(first);
    GameObject& second = shot();
    ASSERT_EQ(&second, &first);
    EXPECT_EQ(second.aliveToken().lock().get(), objectToken);
    EXPECT_EQ(second.getComponent<Speed>()->aliveToken().lock().get(), speedToken);
}

TEST_F(PoolTest, AHandleTakenBetweenDestroyAndReuseIsEmpty) {
    GameObject& first = shot();
    Speed* speed = first.getComponent<Speed>();
    destroyInFrame(first);
    // Raw pointers to a waiting instance: a handle made from them reads nothing.
    EXPECT_FALSE(Ref<GameObject>(&first));
    // The component's storage is still there to be pointed at, but it belongs to no life, so the
    // new handle starts out empty just as the one to its object does.
    EXPECT_FALSE(Ref<Speed>(speed));
}

TEST_F(PoolTest, FrameHandlesReadWhatRefsReadThroughDestroyAndReuse) {
    // A frame handle and a Ref made at the same moment agree at every step of a pooled life.
    GameObject& first = shot();
    Speed* speedAt = first.getComponent<Speed>();
    Ref<GameObject> objectRef(first);
    Ref<Speed> speedRef(speedAt);
    engine::FrameRef<GameObject> objectFrame(first);
    engine::FrameRef<Speed> speedFrame(*speedAt);
    auto expectBoth = [&](const char* when, bool live) {
        SCOPED_TRACE(when);
        EXPECT_EQ(objectFrame.get(), live ? &first : nullptr);
        EXPECT_EQ(speedFrame.get(), live ? speedAt : nullptr);
        EXPECT_EQ(objectRef.get(), objectFrame.get());
        EXPECT_EQ(speedRef.get(), speedFrame.get());
    };
    expectBoth("made", true);

    // Destroyed in the frame's input: until the frame's end both still read it.
    bool destroyNow = true;
    bool looked = false;
    engine_.addPhaseHook(engine::FramePhase::Input, [&] {
        // The flag is cleared as it is read, because this hook runs again when destroyInFrame
        // steps a frame below. By then first names the reused instance, and a second destroy from
        // here would not be part of what is tested.
        if (std::exchange(destroyNow, false)) engine_.destroy(first);
    });
    engine_.addPhaseHook(engine::FramePhase::EndOfFrame, [&] {
        // Looks once only. In the later frame the old handles are empty for good, and expecting
        // them to be live would fail.
        if (looked) return;
        looked = true;
        EXPECT_TRUE(engine_.destructionDeferred());
        expectBoth("destroyed, the frame not over", true);
    });
    engine_.stepFrames(1);
    // Without this a hook that never ran would let the test pass with its most telling checks left
    // out.
    ASSERT_TRUE(looked);
    EXPECT_FALSE(engine_.destructionDeferred());
    expectBoth("after the frame", false);
    EXPECT_EQ(engine::FrameRef<GameObject>(first).get(), nullptr) << "made while it waits";

    GameObject& second = shot();
    ASSERT_EQ(&second, &first);
    expectBoth("reused", false);
    engine::FrameRef<Speed> newSpeed(*second.getComponent<Speed>());
    EXPECT_EQ(newSpeed.get(), speedAt);
    destroyInFrame(second);
    EXPECT_EQ(newSpeed.get(), nullptr);
    EXPECT_EQ(engine::FrameRef<Speed>().get(), nullptr);
}

TEST_F(PoolTest, DeactivatingInsideAndOutsideAFrameCallsTheSameStepsInTheSameOrder) {
    // Inside a frame the walk holds frame handles, outside it Refs: what the components hear is
    // the same, in the same order.
    GameObject* target = nullptr;
    bool deactivateInFrame = false;
    engine_.addPhaseHook(engine::FramePhase::Input, [&] {
        // Acts only when asked and only once. The target is also null between runs, when its last
        // instance is back in the pool.
        if (std::exchange(deactivateInFrame, false) && target) target->setActive(false);
    });
    auto run = [&](bool inFrame) {
        target = &shot();
        // Lets the instance start and update first. The journal is cleared after that, so what
        // follows holds the answer to the switch alone.
        engine_.stepFrames(1);
        journal_.lines.clear();
        if (inFrame) {
            deactivateInFrame = true;
            // The switch comes in the input phase, and the same frame goes on to its updates.
            // Since the lines must match those from outside a frame, no update or lateUpdate may
            // be heard after onDisable.
            engine_.stepFrames(1);
        } else {
            target->setActive(false);
        }
        // Takes the lines and leaves the journal empty, so going off and coming on are recorded
        // apart. Coming on happens outside a frame in both runs.
        std::vector<std::string> off = std::exchange(journal_.lines, {});
        target->setActive(true);
        std::vector<std::string> on = std::exchange(journal_.lines, {});
        destroyInFrame(*target);
        target = nullptr;
        return std::pair{off, on};
    };
    const auto outside = run(false);
    const auto inside = run(true);
    // Switching off goes from the root down, unlike a destroy, which begins with the child.
    EXPECT_EQ(outside.first, (std::vector<std::string>{"root.onDisable", "body.onDisable"}));
    EXPECT_EQ(inside.first, outside.first);
    EXPECT_EQ(inside.second, outside.second);
}

TEST_F(PoolTest, ReusedInstanceHasItsTemplatesState) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> change;
    };
    const std::vector<Case> cases = {
        {"moved, turned and scaled",
         [](GameObject& o) {
             o.transform().setPosition({9, 9, 9});
             o.transform().setRotation(engine::Quat::euler(0, 90, 0));
             o.transform().setLocalScale({2, 2, 2});
         }},
        {"child moved and hidden",
         [](GameObject& o) {
             GameObject& body = o.transform().child(0).gameObject();
             body.transform().setLocalPosition({5, 0, 0});
             body.setActive(false);
         }},
        {"component disabled and changed",
         [](GameObject& o) {
             Speed* s = o.getComponent<Speed>();
             s->value = 40;
             s->hits = 7;
             s->setEnabled(false);
         }},
        {"retagged and renamed",
         [](GameObject& o) {
             o.setTag("Spent");
             o.setName("Renamed");
         }},
        {"deactivated", [](GameObject& o) { o.setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built at one place here and at another below, so a position left over from the earlier
        // life would show.
        GameObject& first = shot({1, 2, 3});
        engine_.stepFrames(1);
        c.change(first);
        destroyInFrame(first);
        // One and not more: each case takes the waiting instance out and puts it back, so all five
        // work on the same storage.
        ASSERT_EQ(engine_.pooledCount(kShot), 1u);

        GameObject& o = shot({4, 0, 6});
        ASSERT_EQ(&o, &first);
        EXPECT_EQ(o.name(), "Shot");
        EXPECT_EQ(o.tag(), "Shot");
        EXPECT_TRUE(o.activeSelf());
        EXPECT_FALSE(o.isDestroyed());
        EXPECT_EQ(o.transform().position(), (engine::Vec3{4, 0, 6}));
        EXPECT_EQ(o.transform().rotation(), engine::Quat::identity());
        EXPECT_EQ(o.transform().localScale(), (engine::Vec3{1, 1, 1}));
        ASSERT_EQ(o.components().size(), 2u);
        Speed* s = o.getComponent<Speed>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->value, 3.0f);
        EXPECT_EQ(s->hits, 0);
        EXPECT_TRUE(s->enabled());
        EXPECT_TRUE(s->isActiveAndEnabled());
        ASSERT_EQ(o.transform().childCount(), 1);
        GameObject& body = o.transform().child(0).gameObject();
        EXPECT_EQ(body.name(), "Body");
        EXPECT_TRUE(body.activeSelf());
        EXPECT_EQ(body.transform().localPosition(), (engine::Vec3{0, 1, 0}));
        // The searches must have forgotten the name and the tag given in play, and not just the
        // object its fields.
        EXPECT_EQ(engine_.find("Renamed"), nullptr);
        EXPECT_EQ(engine_.findWithTag("Spent"), nullptr);
        // Outside a frame this returns the instance to the pool at once, ready for the next case.
        engine_.destroy(o);
    }
}

TEST_F(PoolTest, ReusedInstanceGetsANewId) {
    GameObject& first = shot();
    const std::uint64_t firstId = first.id();
    // Made between the two lives. An id that stayed with the storage would be lower than this
    // one's, so the comparison below would fail.
    GameObject& other = engine_.createObject("Other");
    destroyInFrame(first);
    GameObject& second = shot();
    ASSERT_EQ(&second, &first);
    // Ids keep the order of making, as contacts are delivered in it.
    EXPECT_GT(second.id(), other.id());
    EXPECT_GT(other.id(), firstId);
}

TEST_F(PoolTest, DelayedDestroyReturnsTheInstanceOnceTheDelayIsOver) {
    GameObject& o = shot();
    engine_.destroy(o, 0.1f);
    // At 1/60 s a frame, 0.1 s is six frames. After three the instance is still in use, and after
    // eight it has been in the pool for a while.
    engine_.stepFrames(3);
    EXPECT_EQ(engine_.pooledCount(kShot), 0u);
    EXPECT_FALSE(o.isDestroyed());
    engine_.stepFrames(5);
    EXPECT_EQ(engine_.pooledCount(kShot), 1u);
}

TEST_F(PoolTest, ADelayedDestroyOfAnEarlierLifeLeavesTheReusedInstanceAlone) {
    // Destroyed at once while a delayed destroy waits, then reused before that delay is over:
    // when the delay comes, the new life stays.
    GameObject& first = shot();
    engine_.destroy(first, 0.1f);
    // Uses up one frame of the delay. The twelve stepped below go well past the sixth, where the
    // old request falls due.
    destroyInFrame(first);
    GameObject& second = shot();
    ASSERT_EQ(&second, &first);
    engine_.stepFrames(12);
    EXPECT_FALSE(second.isDestroyed());
    EXPECT_EQ(engine_.findWithTag("Shot"), &second);
    EXPECT_EQ(engine_.pooledCount(kShot), 0u);
}

TEST_F(PoolTest, TemplateNotPooledFreesItsInstances) {
    // No pooling is asked for here, so the instance is freed when destroyed and the count stays at
    // 0.
    engine_.registerTemplate("Prefabs/Plain", [this](GameObject& root) {
        root.addComponent<Recorder>(journal_, "plain");
    });
    GameObject& o = engine_.instantiate("Prefabs/Plain");
    Ref<GameObject> ref(o);
    destroyInFrame(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine_.pooledCount("Prefabs/Plain"), 0u);
}

TEST_F(PoolTest, InstanceWhoseShapeChangedIsBuiltAnew) {
    struct Case {
        const char* what;
        std::function<void(Engine&, GameObject&)> change;
    };
    const std::vector<Case> cases = {
        {"a child destroyed",
         [](Engine& e, GameObject& o) { e.destroy(o.transform().child(0).gameObject()); }},
        {"a component destroyed",
         [](Engine& e, GameObject& o) { e.destroy(*o.getComponent<Speed>()); }},
        {"a component added", [](Engine&, GameObject& o) { o.addComponent<Speed>(1.0f); }},
        {"a child added",
         [](Engine& e, GameObject& o) { e.createObject("Extra", &o.transform()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& first = shot();
        c.change(engine_, first);
        destroyInFrame(first);
        ASSERT_EQ(engine_.pooledCount(kShot), 1u);
        // Cleared after the instance has gone into the pool, so that only the next instantiation
        // is heard. The pool took the changed instance in; its shape is found not to fit when it
        // is wanted again.
        journal_.lines.clear();

        GameObject& o = shot();
        // The instance that did not fit is dropped, not put back: the pool is empty while the new
        // one is in use.
        EXPECT_EQ(engine_.pooledCount(kShot), 0u);
        EXPECT_EQ(o.components().size(), 2u);
        EXPECT_NE(o.getComponent<Speed>(), nullptr);
        ASSERT_EQ(o.transform().childCount(), 1);
        EXPECT_EQ(o.transform().child(0).gameObject().name(), "Body");
        EXPECT_EQ(engine_.find("Extra"), nullptr);
        // The mismatched instance's components had not woken in their new life: only the new
        // instance's steps are heard.
        EXPECT_EQ(journal_.count("root.awake"), 1);
        EXPECT_EQ(journal_.count("body.awake"), 1);
        EXPECT_EQ(journal_.count("root.onDestroy"), 0);
        // The new instance is pooled in its turn: the next case starts from it.
        destroyInFrame(o);
        // A count of 2 would mean that the changed instance had been kept beside the new one.
        ASSERT_EQ(engine_.pooledCount(kShot), 1u);
    }
}

TEST_F(PoolTest, SceneLoadEmptiesThePools) {
    engine_.registerScene("Next", [](Engine&) {});
    GameObject& o = shot();
    destroyInFrame(o);
    ASSERT_EQ(engine_.pooledCount(kShot), 1u);
    engine_.loadScene("Next");
    EXPECT_EQ(engine_.pooledCount(kShot), 0u);
    // Only the waiting instances went with the old scene. The template is still registered and
    // builds a new one.
    EXPECT_EQ(shot().name(), "Shot");
}

TEST_F(PoolTest, InstanceUnderAParentGoesBackToThePoolAndComesBackUnderTheNewOne) {
    GameObject& holderA = engine_.createObject("A");
    GameObject& holderB = engine_.createObject("B");
    GameObject& o = engine_.instantiate(kShot, {}, {}, &holderA.transform());
    destroyInFrame(o);
    // A pooled instance leaves its parent's list of children, so A no longer counts it while it
    // waits.
    EXPECT_EQ(holderA.transform().childCount(), 0);
    ASSERT_EQ(engine_.pooledCount(kShot), 1u);
    GameObject& again = engine_.instantiate(kShot, {}, {}, &holderB.transform());
    EXPECT_EQ(&again, &o);
    EXPECT_EQ(again.transform().parent(), &holderB.transform());
    EXPECT_EQ(holderB.transform().childCount(), 1);
    // The search by path shows that the reused root hangs under B in the scene, and not only that
    // its parent pointer says so.
    EXPECT_EQ(engine_.find("B/Shot"), &again);
}

}  // namespace
