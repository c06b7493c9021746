// The system in the frame: fixed steps from the game clock, bodies following the objects'
// lifecycle, and repeatable runs.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Vec3;

class SystemTest : public PhysicsFixture {};

// One run of the frame loop: each entry of frames is a frame's length in seconds, handed to the
// engine in order, and steps is the total number of physics steps expected once all of them have
// run.
struct FrameCase {
    std::vector<double> frames;
    float timeScale;
    std::uint64_t steps;
};

class FixedSteps : public PhysicsFixture, public ::testing::WithParamInterface<FrameCase> {};

// The count is read only after the last frame, so a case also checks what is carried over: two
// frames of 1/120 s make one step together, while a single one makes none. A whole second in one
// frame gives 4 steps, not 60.
TEST_P(FixedSteps, GameTimeIsCutIntoStepsOfASixtiethWithAFewAtMostPerFrame) {
    engine_.clock().setTimeScale(GetParam().timeScale);
    for (double dt : GetParam().frames) engine_.frame(dt);
    EXPECT_EQ(physics_.stepCount(), GetParam().steps);
}

// The time scale shrinks the frames before they are cut: at 0.5 two frames of 1/60 s hold one
// step, at 0 none. The 600-frame case shows that rounding neither loses nor adds a step over a
// long run; its vector needs round brackets, since braces would make a list of two values.
INSTANTIATE_TEST_SUITE_P(Frames, FixedSteps,
                         ::testing::Values(FrameCase{{1.0 / 60, 1.0 / 60, 1.0 / 60}, 1, 3},
                                           FrameCase{{1.0 / 30}, 1, 2},
                                           FrameCase{{1.0 / 120, 1.0 / 120}, 1, 1},
                                           FrameCase{{1.0 / 120}, 1, 0}, FrameCase{{1.0}, 1, 4},
                                           FrameCase{{1.0 / 60, 1.0 / 60}, 0, 0},
                                           FrameCase{{1.0 / 60, 1.0 / 60}, 0.5f, 1},
                                           FrameCase{std::vector<double>(600, 1.0 / 60), 1, 600}));

// A frame exactly one step long runs exactly one step, in that frame, whatever the step: the
// frame's delta and the step may differ in their last bit (0.02 is a little under its float).
TEST(PhysicsFixedStep, AFrameOfExactlyOneStepRunsExactlyOneStepInThatFrame) {
    engine::Log::setStderrEnabled(false);
    for (double step : {1.0 / 60, 0.02, 1.0 / 30, 1.0 / 90, 1.0 / 120, 0.025, 0.1}) {
        SCOPED_TRACE("step " + std::to_string(step));
        // A new engine for each step length starts the count at zero and carries no leftover time
        // from the length before.
        engine::Engine engine(1);
        engine::PhysicsSettings settings;
        settings.fixedStep = step;
        auto& physics = engine.installSystem<engine::PhysicsSystem>(engine, settings);
        for (std::uint64_t frame = 1; frame <= 240; ++frame) {
            engine.frame(step);
            // Checked after each frame and not just at the end, because a step that slipped into
            // the next frame would leave the final total right.
            ASSERT_EQ(physics.stepCount(), frame);
        }
    }
    engine::Log::setStderrEnabled(true);
}

TEST_F(SystemTest, BodiesAreMadeAtTheNextStepAndFollowTheObjectsLife) {
    GameObject& a = box("A", {0, 0, 0});
    EXPECT_FALSE(physics_.hasBody(a)) << "made lazily, at the next step";
    engine_.stepFrames(1);
    EXPECT_TRUE(physics_.hasBody(a));

    // Removal takes effect at once, with no step in between, while coming back waits for the next
    // step. That is why only the activations here are followed by stepFrames.
    a.setActive(false);
    EXPECT_FALSE(physics_.hasBody(a));
    EXPECT_EQ(physics_.bodyCount(), 0u);
    a.setActive(true);
    engine_.stepFrames(1);
    EXPECT_TRUE(physics_.hasBody(a));

    // A deactivated parent takes its children's bodies out too.
    GameObject& child = engine_.createObject("Child", &a.transform());
    // The child has a collider of its own, so it gets a body of its own beside its parent's: two
    // in all.
    child.addComponent<engine::SphereCollider>();
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.bodyCount(), 2u);
    a.setActive(false);
    EXPECT_EQ(physics_.bodyCount(), 0u);
    a.setActive(true);
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.bodyCount(), 2u);

    // Losing its only collider costs the parent its body, but the child keeps one, so the count
    // goes from 2 to 1. Destroying the parent object then takes the child along.
    engine_.destroy(*a.getComponent<engine::BoxCollider>());
    EXPECT_EQ(physics_.bodyCount(), 1u);
    engine_.destroy(a);
    EXPECT_EQ(physics_.bodyCount(), 0u);
}

TEST_F(SystemTest, ObjectDestroyedInAFrameKeepsItsBodyUntilTheFrameEnds) {
    GameObject& a = box("A", {0, 0, 0});
    engine_.stepFrames(1);
    // The hook makes the destroy happen inside a running frame, unlike the calls made between
    // frames in the other tests. The count is read when that frame is over.
    engine_.addPhaseHook(engine::FramePhase::Tweens, [&] {
        // One frame has already run when the hook is added, so a count of 1 picks the next one,
        // and the object is destroyed a single time.
        if (engine_.clock().frameCount() == 1) engine_.destroy(a);
    });
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.bodyCount(), 0u);
}

// The count falls to zero straight after the load, before any step. Loading Arena a second time
// runs its builder again and must end with two bodies, not four or none.
TEST_F(SystemTest, SceneLoadRemovesTheOldScenesBodies) {
    engine_.registerScene("Arena", [this](engine::Engine&) {
        box("Wall", {0, 0, 0});
        box("Enemy", {5, 0, 0});
    });
    engine_.registerScene("Empty", [](engine::Engine&) {});
    engine_.loadScene("Arena");
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.bodyCount(), 2u);
    engine_.loadScene("Empty");
    EXPECT_EQ(physics_.bodyCount(), 0u);
    engine_.loadScene("Arena");
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.bodyCount(), 2u);
}

// Both colliders exist, and two frames have passed, before there is a physics system to notice
// them, so the system has to look for what is already there. The inactive object must still be
// left out.
TEST(PhysicsSystemAddedLate, FindsCollidersMadeBeforeIt) {
    engine::Engine engine;
    GameObject& a = engine.createObject("A");
    a.addComponent<engine::BoxCollider>();
    GameObject& off = engine.createObject("Off");
    off.addComponent<engine::BoxCollider>();
    off.setActive(false);
    engine.stepFrames(2);
    auto& physics = engine.installSystem<engine::PhysicsSystem>();
    engine.stepFrames(1);
    EXPECT_TRUE(physics.hasBody(a));
    EXPECT_FALSE(physics.hasBody(off));
}

TEST_F(SystemTest, RigidbodyAddedOrDisabledLaterChangesHowTheBodyMoves) {
    GameObject& o = box("O", {0, 0, 0});
    engine_.stepFrames(1);
    // The object already has a body from its collider alone, so the Rigidbody has to change how an
    // existing body moves.
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({6, 0, 0});
    engine_.stepFrames(10);
    // Ten frames of 1/60 s at 6 units per second make 1 unit.
    EXPECT_NEAR(o.transform().position().x, 1, 1e-3);

    rb.setEnabled(false);  // without an active Rigidbody it follows its Transform
    engine_.stepFrames(10);
    EXPECT_NEAR(o.transform().position().x, 1, 1e-3);
    // The velocity set earlier outlives the time spent disabled: ten more frames add another unit,
    // from 1 to 2.
    rb.setEnabled(true);
    engine_.stepFrames(10);
    EXPECT_NEAR(o.transform().position().x, 2, 1e-3);
}

// Four colliders make three bodies, because the two spheres share their object's. The ray drops
// along x = 0, and the spheres cover only 1.5 to 2.5 on each side, so a hit would mean that the
// gap had been filled in.
TEST_F(SystemTest, ObjectWithSeveralCollidersIsOneBody) {
    GameObject& o = engine_.createObject("Dumbbell");
    o.addComponent<engine::SphereCollider>(0.5f, Vec3{-2, 0, 0});
    o.addComponent<engine::SphereCollider>(0.5f, Vec3{2, 0, 0});
    o.addComponent<ContactRecorder>(events_);
    box("Left", {-3, 0, 0});
    box("Right", {3, 0, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.bodyCount(), 3u);
    EXPECT_EQ(countEvents("Dumbbell", "Left"), 1);
    EXPECT_EQ(countEvents("Dumbbell", "Right"), 1);
    auto hit = physics_.raycast({0, 10, 0}, {0, -1, 0}, 20);
    EXPECT_FALSE(hit) << "nothing between the two spheres";
}

// --- repeatable runs

struct RunResult {
    std::vector<ContactEvent> events;
    std::vector<Vec3> positions;
};

/// A small seeded battle: enemies walking at a player, bullets fired at them.
RunResult seededRun(std::uint64_t seed) {
    engine::Log::setStderrEnabled(false);
    RunResult out;
    engine::Engine engine(seed);
    engine.installSystem<engine::PhysicsSystem>();
    // Each group is one bit, so a mask can name several. Player and enemy name each other, and so
    // do enemy and bullet; bullets and player do not, nor do two enemies or two bullets.
    constexpr std::uint16_t kPlayer = 1, kEnemy = 2, kBullet = 4, kWall = 8;
    GameObject& player = engine.createObject("Player");
    player.addComponent<engine::CapsuleCollider>(0.5f, 2.0f)
        .setCollisionGroup(kPlayer, kEnemy | kWall);
    player.addComponent<ContactRecorder>(out.events);
    std::vector<GameObject*> enemies, bullets;
    for (int i = 0; i < 30; ++i) {
        GameObject& e = engine.createObject("Enemy" + std::to_string(i));
        // The draws come from the engine's own generator, which the seed sets. Inside braces they
        // are made left to right, x before z; as plain function arguments their order would be up
        // to the compiler.
        e.transform().setPosition(
            {engine.random().range(-20.0f, 20.0f), 0, engine.random().range(-20.0f, 20.0f)});
        e.addComponent<engine::BoxCollider>().setCollisionGroup(kEnemy, kPlayer | kBullet);
        e.addComponent<ContactRecorder>(out.events);
        enemies.push_back(&e);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& b = engine.createObject("Bullet" + std::to_string(i));
        float angle = engine.random().range(0.0f, 6.2831853f);
        b.addComponent<engine::SphereCollider>(0.1f).setCollisionGroup(kBullet, kEnemy | kWall);
        auto& rb = b.addComponent<engine::Rigidbody>();
        rb.setUseGravity(false);
        // At 80 units per second a bullet covers about 1.33 units in a step of 1/60 s, more than
        // six times its own width of 0.2.
        rb.setVelocity(Vec3{std::cos(angle), 0, std::sin(angle)} * 80);
        b.addComponent<ContactRecorder>(out.events);
        bullets.push_back(&b);
    }
    for (int f = 0; f < 120; ++f) {
        for (GameObject* e : enemies) {
            Vec3 to = player.transform().position() - e->transform().position();
            // The enemies have no Rigidbody and are moved through their Transforms: 0.05 units a
            // frame, so up to 6 units in the 120 frames.
            e->transform().translate(to.normalized() * (3.0f / 60));
        }
        engine.stepFrames(1);
    }
    for (GameObject* o : enemies) out.positions.push_back(o->transform().position());
    for (GameObject* o : bullets) out.positions.push_back(o->transform().position());
    engine::Log::setStderrEnabled(true);
    return out;
}

TEST(PhysicsDeterminism, SameSeedRepeatsContactsAndPositionsExactly) {
    RunResult a = seededRun(7);
    RunResult b = seededRun(7);
    // Two empty lists would be equal too and prove nothing.
    EXPECT_FALSE(a.events.empty()) << "the run should have contacts to compare";
    EXPECT_EQ(a.events, b.events);
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        // Compares the bytes, so even a difference in the last bit or in the sign of a zero fails.
        EXPECT_EQ(std::memcmp(&a.positions[i], &b.positions[i], sizeof(Vec3)), 0) << i;
    }
    // Another seed must give other contacts, or the equality above could come from a run that
    // ignores its seed.
    RunResult c = seededRun(8);
    EXPECT_NE(a.events, c.events);
}

}  // namespace
}  // namespace physics_test
