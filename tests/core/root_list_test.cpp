// A scene's roots: their order is what find, scene dumps and the automation tree show, so it
// must stay the order of making (and of moves) however many roots come and go, in one frame or
// over many, while a root leaving costs no walk of the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using engine::Engine;
using engine::GameObject;
using engine::Pooling;
using engine::Ref;

namespace {

constexpr const char* kPooled = "Prefabs/Pooled";

class RootListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        engine_.registerTemplate(
            kPooled,
            [](GameObject& root) { root.engine().createObject("Part", &root.transform()); },
            Pooling::Pooled);
    }
    void TearDown() override { engine::Log::setStderrEnabled(true); }

    std::vector<std::string> rootNames(const engine::Scene& scene) const {
        std::vector<std::string> names;
        for (const auto& root : scene.roots()) names.push_back(root->name());
        return names;
    }
    std::vector<std::string> rootNames() const { return rootNames(*engine_.activeScene()); }

    /// Every root at its place: the list in order, its size, each root's sibling index.
    void expectRoots(const std::vector<std::string>& expected) const {
        const engine::Scene& scene = *engine_.activeScene();
        ASSERT_EQ(rootNames(), expected);
        EXPECT_EQ(scene.roots().size(), expected.size());
        EXPECT_EQ(scene.roots().empty(), expected.empty());
        int i = 0;
        for (const auto& root : scene.roots()) {
            EXPECT_EQ(root->transform().siblingIndex(), i) << root->name();
            ++i;
        }
    }

    /// A root made with a unique name, every third one from the pooled template.
    GameObject& make(const std::string& name) {
        if (++made_ % 3 == 0) {
            GameObject& o = engine_.instantiate(kPooled);
            o.setName(name);
            return o;
        }
        return engine_.createObject(name);
    }

    Engine engine_{11};
    int made_ = 0;
};

TEST_F(RootListTest, OrderHoldsThroughManyDestroysAndCreationsInFramesAndBetweenThem) {
    std::mt19937 random(7);
    std::vector<std::string> expected;
    std::vector<Ref<GameObject>> objects;  // in the order of `expected`
    std::vector<std::string> gone;
    int next = 0;
    auto create = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::string name = "R" + std::to_string(next++);
            objects.emplace_back(make(name));
            expected.push_back(name);
        }
    };
    // Destroys about `share` of the roots, picked at random; returns them in the list's order.
    auto pick = [&](double share) {
        std::vector<std::size_t> picked;
        std::bernoulli_distribution chosen(share);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (chosen(random)) picked.push_back(i);
        }
        return picked;
    };
    auto forget = [&](std::vector<std::size_t> picked) {
        for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
            gone.push_back(expected[*it]);
            expected.erase(expected.begin() + std::ptrdiff_t(*it));
            objects.erase(objects.begin() + std::ptrdiff_t(*it));
        }
    };
    create(600);
    expectRoots(expected);

    // What the next frame does in its input phase (hooks cannot be taken back: one serves all).
    std::function<void()> inFrame;
    engine_.addPhaseHook(engine::FramePhase::Input, [&] {
        if (inFrame) std::exchange(inFrame, nullptr)();
    });
    // Shares small enough to leave empty places standing over frames, and large enough to
    // close the list up now and then.
    const double shares[] = {0.02, 0.05, 0.01, 0.3, 0.0, 0.08, 0.5, 0.03, 0.15, 0.04};
    for (int frame = 0; frame < 30; ++frame) {
        const std::vector<std::size_t> picked = pick(shares[frame % std::size(shares)]);
        std::size_t listedDuringFrame = 0;
        inFrame = [&, frame] {
            // Destroyed in an order of their own: they still leave in the list's order.
            std::vector<std::size_t> order = picked;
            std::shuffle(order.begin(), order.end(), random);
            for (std::size_t i : order) engine_.destroy(*objects[i]);
            for (std::size_t i : picked) EXPECT_EQ(engine_.find(expected[i]), nullptr);
            // Made in the frame: appended at once, after every root that is still listed.
            create(frame % 4 == 0 ? 40 : 7);
            listedDuringFrame = engine_.activeScene()->roots().size();
        };
        engine_.stepFrames(1);
        EXPECT_EQ(listedDuringFrame, expected.size()) << "marked roots stay listed until the end";
        forget(picked);
        expectRoots(expected);
        for (const std::string& name : gone) EXPECT_EQ(engine_.find(name), nullptr) << name;
        for (std::size_t i = 0; i < expected.size(); i += 37)
            EXPECT_EQ(engine_.find(expected[i]), objects[i].get()) << expected[i];

        // Between frames a destroy is at once.
        if (frame % 5 == 2) {
            std::vector<std::size_t> now = pick(0.04);
            for (std::size_t i : now) engine_.destroy(*objects[i]);
            forget(now);
            expectRoots(expected);
        }
    }
    EXPECT_GT(gone.size(), 600u);
}

TEST_F(RootListTest, PooledRootsReachTheirPoolInSceneOrderWhateverOrderTheyWereDestroyedIn) {
    std::vector<GameObject*> shots;
    for (int i = 0; i < 5; ++i) shots.push_back(&engine_.instantiate(kPooled));
    engine_.createObject("Other");
    engine_.addPhaseHook(engine::FramePhase::Input, [&, done = false]() mutable {
        if (std::exchange(done, true)) return;
        for (int i : {3, 0, 4, 1}) engine_.destroy(*shots[std::size_t(i)]);
    });
    engine_.stepFrames(1);
    ASSERT_EQ(engine_.pooledCount(kPooled), 4u);
    // The pool hands out the last one in first: the later in the scene, the sooner reused.
    for (int i : {4, 3, 1, 0}) EXPECT_EQ(&engine_.instantiate(kPooled), shots[std::size_t(i)]);
    expectRoots({"Pooled", "Other", "Pooled", "Pooled", "Pooled", "Pooled"});
}

TEST_F(RootListTest, MovesAndSiblingIndicesSkipTheEmptyPlaces) {
    std::vector<GameObject*> roots;
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        roots.push_back(&engine_.createObject("R" + std::to_string(i)));
        expected.push_back("R" + std::to_string(i));
    }
    // Too few empty places to close the list up: they stay until something moves.
    for (int i = 10; i < 60; ++i) engine_.destroy(*roots[std::size_t(i)]);
    expected.erase(expected.begin() + 10, expected.begin() + 60);
    expectRoots(expected);

    roots[150]->transform().setSiblingIndex(5);
    expected.erase(std::find(expected.begin(), expected.end(), "R150"));
    expected.insert(expected.begin() + 5, "R150");
    expectRoots(expected);
    roots[3]->transform().setSiblingIndex(1000);  // past the end: the last place
    expected.erase(std::find(expected.begin(), expected.end(), "R3"));
    expected.push_back("R3");
    expectRoots(expected);
    roots[199]->transform().setSiblingIndex(0);
    expected.erase(std::find(expected.begin(), expected.end(), "R199"));
    expected.insert(expected.begin(), "R199");
    expectRoots(expected);

    // Under another root and back: it leaves its place and comes back last.
    for (int i = 100; i < 140; ++i) engine_.destroy(*roots[std::size_t(i)]);
    expected.erase(std::find(expected.begin(), expected.end(), "R100"),
                   std::find(expected.begin(), expected.end(), "R140"));
    roots[160]->transform().setParent(&roots[170]->transform());
    expected.erase(std::find(expected.begin(), expected.end(), "R160"));
    expectRoots(expected);
    EXPECT_EQ(engine_.find("R170/R160"), roots[160]);
    roots[160]->transform().setParent(nullptr);
    expected.push_back("R160");
    expectRoots(expected);
    EXPECT_EQ(roots[160]->transform().siblingIndex(), int(expected.size()) - 1);
}

TEST_F(RootListTest, ASurvivingRootLeavesItsPlaceForThePersistentScene) {
    engine_.registerScene("Next", [](Engine&) {});
    std::vector<GameObject*> roots;
    for (int i = 0; i < 100; ++i) roots.push_back(&engine_.createObject("R" + std::to_string(i)));
    for (int i = 20; i < 80; ++i) engine_.destroy(*roots[std::size_t(i)]);
    engine_.dontDestroyOnLoad(*roots[90]);
    engine_.dontDestroyOnLoad(*roots[5]);
    EXPECT_EQ(engine_.activeScene()->roots().size(), 38u);
    EXPECT_EQ(rootNames(engine_.persistentScene()), (std::vector<std::string>{"R90", "R5"}));
    EXPECT_EQ(roots[5]->transform().siblingIndex(), 1);
    engine_.loadScene("Next");
    EXPECT_TRUE(engine_.activeScene()->roots().empty());
    EXPECT_EQ(engine_.find("R90"), roots[90]);
    EXPECT_EQ(engine_.find("R91"), nullptr);
}

TEST_F(RootListTest, FindAmongSeveralOfOneNameTakesTheFirstLeftInSceneOrder) {
    std::vector<Ref<GameObject>> twins;
    for (int i = 0; i < 300; ++i) {
        twins.emplace_back(engine_.createObject("Twin"));
        engine_.createObject("Filler" + std::to_string(i));
    }
    // Table of (first still there, destroyed up to it in this round): the empty places stand
    // over rounds, then are closed up.
    for (std::size_t upTo : {std::size_t(1), std::size_t(30), std::size_t(31), std::size_t(120),
                             std::size_t(200), std::size_t(299)}) {
        engine_.addPhaseHook(engine::FramePhase::Input, [&, upTo, done = false]() mutable {
            if (std::exchange(done, true)) return;
            for (std::size_t i = 0; i < upTo; ++i) {
                if (GameObject* twin = twins[i].get(); twin && !twin->isDestroyed())
                    engine_.destroy(*twin);
            }
            EXPECT_EQ(engine_.find("Twin"), twins[upTo].get()) << "marked ones are not found";
        });
        engine_.stepFrames(1);
        EXPECT_EQ(engine_.find("Twin"), twins[upTo].get()) << upTo;
        int seen = 0;
        engine_.forEachObject([&](GameObject& o) {
            seen += o.name() == "Twin";
            return true;
        });
        EXPECT_EQ(seen, int(300 - upTo));
    }
}

}  // namespace
