/*
 * Checks that C++ coroutines behave as routines on the scheduler: they resume in the phase their
 * wait names, nest, stop by name and end on an exception. The bodies take the engine, logs and
 * counters by reference, so these must outlive the routine. Expected times count the fixture's
 * fixed frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/routine/coroutine.h"
#include "routine_fixture.h"

using engine::Coroutine;
using engine::Wait;
using routine_test::RoutineTest;
using routine_test::when;

namespace {

using Strings = std::vector<std::string>;

// The joystick's shape: while the finger is down, move a little and wait a frame.
Coroutine moveWhilePressed(engine::Engine& e, engine::Transform& player, const bool& pressed,
                           int& passes) {
    // The flag is a reference that is read again at each resume, so the test ends the loop by
    // changing its own variable.
    while (pressed) {
        // 60 units per second times 1/60 s is 1 unit per pass, which gives x = 5 after five
        // passes.
        player.translate(engine::Vec3{1, 0, 0} * 60.0f * e.clock().deltaTime());
        ++passes;
        co_yield nullptr;
    }
}

TEST_F(RoutineTest, CoroutineLoopRunsOncePerFrameUntilStoppedByName) {
    auto& player = engine_.createObject("Player").transform();
    bool pressed = true;
    int passes = 0;
    duringNextUpdate([&] {
        engine::startRoutine(host_, moveWhilePressed(engine_, player, pressed, passes),
                             "PlayerMove");
    });
    engine_.stepFrames(1);
    EXPECT_EQ(passes, 1) << "the first pass runs in the frame of the start";
    engine_.stepFrames(4);
    EXPECT_EQ(passes, 5);
    EXPECT_NEAR(player.position().x, 5.0f, 1e-4f);
    engine::stopRoutine(host_, "PlayerMove");
    engine_.stepFrames(3);
    EXPECT_EQ(passes, 5);
    EXPECT_FALSE(scheduler_.isRunning(host_, "PlayerMove"));
}

TEST_F(RoutineTest, CoroutineEndsOnItsOwnWhenTheLoopConditionFails) {
    auto& player = engine_.createObject("Player").transform();
    bool pressed = true;
    int passes = 0;
    auto handle = engine::startRoutine(host_, moveWhilePressed(engine_, player, pressed, passes));
    engine_.stepFrames(2);
    pressed = false;
    engine_.stepFrames(2);
    // Started between frames, the body makes its first pass at once, and two frames add two more.
    // The next resume sees the cleared flag and finishes.
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(handle.running());
}

Coroutine timeline(engine::Engine& e, Strings& log) {
    log.push_back(when(e));
    co_await Wait::seconds(0.5f);
    log.push_back(when(e));
    co_yield Wait::endOfFrame();
    log.push_back(when(e));
    co_yield Wait::realtimeSeconds(0.25f);
    log.push_back(when(e));
}

TEST_F(RoutineTest, CoroutineWaitsLikeAnyRoutine) {
    Strings log;
    Coroutine c = timeline(engine_, log);
    EXPECT_TRUE(log.empty()) << "the body waits for the first step";
    engine::startRoutine(host_, std::move(c));
    engine_.stepFrames(60);
    // Half a second is 30 frames, f0 to f29. The end-of-frame wait finishes within f29, and 0.25 s
    // more is 15 frames, hence f44.
    EXPECT_EQ(log, (Strings{"idle:0", "f29:NextFrame", "f29:EndOfFrame", "f44:NextFrame"}));
}

Coroutine child(engine::Engine& e, Strings& log, int frames) {
    for (int i = 0; i < frames; ++i) co_yield nullptr;
    log.push_back("child done " + when(e));
}

Coroutine parent(engine::Engine& e, Strings& log) {
    co_yield child(e, log, 2);
    log.push_back("parent on " + when(e));
}

TEST_F(RoutineTest, CoroutineYieldingACoroutineRunsItNested) {
    Strings log;
    engine::startRoutine(host_, parent(engine_, log));
    engine_.stepFrames(3);
    // The child yields once at the start and once in f0, then finishes in f1. The parent goes on
    // in that same phase, without losing a frame.
    EXPECT_EQ(log, (Strings{"child done f1:NextFrame", "parent on f1:NextFrame"}));
}

Coroutine failing(int& reached) {
    ++reached;
    co_yield nullptr;
    throw std::runtime_error("no player found");
}

TEST_F(RoutineTest, ExceptionFromACoroutineBodyIsLoggedAndEndsIt) {
    int reached = 0;
    auto handle = engine::startRoutine(host_, failing(reached), "Fails");
    engine_.stepFrames(3);
    // The count is made in the first step and the throw comes at the first resume; the remaining
    // frames must not enter the body again.
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(handle.running());
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_EQ(log_.errors[0], "routine 'Fails' of Host on 'Host': no player found");
}

}  // namespace
