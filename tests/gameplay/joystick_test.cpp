/*
 * Plays the on-screen stick with made-up pointer events and checks what follows from them: where
 * the pad and its handle go, which way and how far the player walks, and whether the camera keeps
 * up. Each test loads the scene itself, then presses, drags and, where walking matters, steps
 * frames before it measures. A drag from the pad's centre becomes a unit direction, with screen x
 * going to world x and screen y to world z. Sixty steps make one second, so a free walk of 60
 * steps covers kSpeed units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/ui/rect_transform.h"
#include "game/gameplay/arena_bounds.h"
#include "game/scenes/game_scene.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec2;
using engine::Vec3;

// The farthest the handle may get from the pad's centre; the rim cases below are worked out from
// it.
constexpr float kRadius = game::game_scene::kPadSize * 0.5f;
constexpr float kSpeed = game::game_scene::kJoyStickMoveSpeed;

TEST_F(GameSceneTest, PressMovesThePadUnderTheFingerReleasePutsItBack) {
    loadGame();
    engine::GameObject& pad = object("Pad");
    // Taken before the first press, since a press moves the pad.
    Vec3 rest = pad.transform().position();
    // The touch area takes presses anywhere on the left of the screen, the pad's place too.
    for (Vec2 at : {Vec2{400, 300}, Vec2{20, 700}, Vec2{rest.x, rest.y}}) {
        // Each Down is paired with an Up of the same pointer id, so the next round starts with no
        // finger held.
        engine::GameObject* target =
            e().system<engine::EventSystem>().dispatch({engine::PointerPhase::Down, 0, at.x, at.y});
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->name(), "JoyStick");
        e().system<engine::EventSystem>().dispatch({engine::PointerPhase::Up, 0, at.x, at.y});
        EXPECT_EQ(pad.transform().position(), rest);
    }
    // The right half is not the joystick's.
    engine::GameObject* right =
        e().system<engine::EventSystem>().dispatch({engine::PointerPhase::Down, 0, 900, 600});
    // Another object may take this press, or none at all; the only thing ruled out is the stick.
    EXPECT_TRUE(right == nullptr || right->name() != "JoyStick");
    e().system<engine::EventSystem>().dispatch({engine::PointerPhase::Up, 0, 900, 600});
    EXPECT_FALSE(joyStick().clicked);

    press({400, 300});
    EXPECT_EQ(pad.transform().position(), (Vec3{400, 300, 0}));
    EXPECT_TRUE(joyStick().clicked);
    // The press keeps the pad's old place here, not the place it has just moved to.
    EXPECT_EQ(joyStick().firstPositionOfJoyStick, rest);

    // A second finger while the first is down is ignored.
    press({200, 500}, 1);
    EXPECT_EQ(pad.transform().position(), (Vec3{400, 300, 0}));

    // Moves the handle off the centre first; without it the zero checks after the release would
    // hold even if the release reset nothing.
    drag({460, 300});
    release({460, 300});
    EXPECT_EQ(pad.transform().position(), rest);
    EXPECT_EQ(object("Handle").transform().localPosition(), Vec3{});
    EXPECT_EQ(joyStick().move, Vec3{});
    EXPECT_FALSE(joyStick().clicked);
}

TEST_F(GameSceneTest, DragsInsideThePadMoveTheHandleFarOnesStopAtTheRim) {
    loadGame();
    struct Case {
        Vec2 offset;
        Vec2 handle;
    };
    // The last case is 500 long, so its direction is (-0.6, -0.8) and the handle stops at that
    // direction times the radius. Cutting x and y off separately would give a wrong direction
    // here.
    const Case cases[] = {
        {{30, 40}, {30, 40}},
        {{0, kRadius}, {0, kRadius}},  // on the rim: unchanged
        {{1000, 0}, {kRadius, 0}},     // far right
        {{-300, -400}, {-0.6f * kRadius, -0.8f * kRadius}},
    };
    for (const Case& c : cases) {
        press(kTouch);
        drag(kTouch + c.offset);
        Vec3 h = object("Handle").transform().localPosition();
        EXPECT_NEAR(h.x, c.handle.x, 1e-3) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(h.y, c.handle.y, 1e-3) << c.offset.x << "," << c.offset.y;
        // The move has length 1 whatever the deflection: the offset {30, 40} gives x 0.6 and z
        // 0.8.
        Vec2 dir = c.handle.normalized();
        EXPECT_NEAR(joyStick().move.x, dir.x, 1e-5);
        EXPECT_NEAR(joyStick().move.z, dir.y, 1e-5);
        EXPECT_EQ(joyStick().move.y, 0);
        release(kTouch + c.offset);
    }
}

TEST_F(GameSceneTest, EveryDirectionWalksAtTheSameSpeedAndTurnsTheRightWay) {
    loadGame();
    clearEnemies();
    for (int i = 0; i < 8; ++i) {
        // The extra 0.3 radians keeps all eight directions off the axes and the diagonals, so x
        // and z differ in size and swapping them would fail the test.
        float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4 + 0.3f;
        Vec2 dir{std::cos(a), std::sin(a)};
        // Near the pad and far outside it: the speed does not depend on the deflection.
        for (float reach : {40.0f, 600.0f}) {
            SCOPED_TRACE(std::to_string(i) + " reach " + std::to_string(reach));
            // Starting each walk from the origin keeps earlier walks from adding up and bringing
            // the player against a wall.
            player().transform().setPosition({0, 0, 0});
            press(kTouch);
            drag(kTouch + dir * reach);
            Vec3 start = player().transform().position();
            step(60);
            Vec3 moved = player().transform().position() - start;
            EXPECT_NEAR(moved.length(), kSpeed, 1e-3);
            EXPECT_NEAR(moved.x / kSpeed, dir.x, 1e-4);
            EXPECT_NEAR(moved.z / kSpeed, dir.y, 1e-4);
            EXPECT_NEAR(moved.y, 0, 1e-6);
            // A second of turning at this rate faces the direction of travel.
            Vec3 f = player().transform().forward();
            EXPECT_NEAR(f.x, dir.x, 1e-3);
            EXPECT_NEAR(f.z, dir.y, 1e-3);
            release(kTouch + dir * reach);
            Vec3 stopped = player().transform().position();
            step(10);
            EXPECT_EQ(player().transform().position(), stopped);
        }
    }
}

// A drag, once started, may come back to a hair off the centre: the stick still points that way
// and the player walks at full speed, however small the deflection.
TEST_F(GameSceneTest, AHandleAHairOffTheCentreStillWalksAtFullSpeedThatWay) {
    loadGame();
    clearEnemies();
    for (Vec2 dir : {Vec2{1, 0}, Vec2{0, -1}}) {
        SCOPED_TRACE(std::to_string(dir.x) + "," + std::to_string(dir.y));
        press(kTouch);
        drag(kTouch + dir * 80);  // past the drag threshold
        drag(kTouch + dir * 2);
        Vec3 h = object("Handle").transform().localPosition();
        EXPECT_NEAR(h.x, dir.x * 2, 1e-4);
        EXPECT_NEAR(h.y, dir.y * 2, 1e-4);
        // Measured from the current place, because the second direction starts where the first
        // walk ended.
        Vec3 start = player().transform().position();
        // The handle is only 2 off the centre, yet the walk must cover the full kSpeed: neither a
        // dead zone nor a scaling by deflection may come in.
        step(60);
        Vec3 moved = player().transform().position() - start;
        EXPECT_NEAR(moved.x, dir.x * kSpeed, 1e-3);
        EXPECT_NEAR(moved.z, dir.y * kSpeed, 1e-3);
        release(kTouch + dir * 2);
    }
}

// The walk lasts three steps only, which leaves the half turn little time to finish, so a turn
// that went on after the release would show up in the twenty steps that follow.
TEST_F(GameSceneTest, PlayerStopsAtOnceOnReleaseAndKeepsItsFacing) {
    loadGame();
    clearEnemies();
    press(kTouch);
    drag(kTouch + Vec2{0, -200});  // towards -Z: a half turn
    step(3);
    // Read before the release, so the release itself may not turn the player either.
    engine::Quat facing = player().transform().rotation();
    release(kTouch + Vec2{0, -200});
    Vec3 at = player().transform().position();
    step(20);
    EXPECT_EQ(player().transform().position(), at);
    EXPECT_EQ(player().transform().rotation(), facing);
}

TEST_F(GameSceneTest, CameraKeepsItsOffsetFromThePlayer) {
    loadGame();
    clearEnemies();
    Vec3 offset = object("MainCamera").transform().position() - player().transform().position();
    EXPECT_NEAR(offset.x, game::game_scene::kCameraOffset.x, 1e-5);
    EXPECT_NEAR(offset.y, game::game_scene::kCameraOffset.y, 1e-5);
    EXPECT_NEAR(offset.z, game::game_scene::kCameraOffset.z, 1e-5);
    // The player turns as it walks; the camera must follow its position without taking on its
    // rotation.
    engine::Quat rotation = object("MainCamera").transform().rotation();
    press(kTouch);
    drag(kTouch + Vec2{100, 60});
    for (int i = 0; i < 5; ++i) {
        step(17);
        Vec3 now = object("MainCamera").transform().position() - player().transform().position();
        EXPECT_NEAR(now.x, offset.x, 1e-4);
        EXPECT_NEAR(now.y, offset.y, 1e-4);
        EXPECT_NEAR(now.z, offset.z, 1e-4);
        EXPECT_EQ(object("MainCamera").transform().rotation(), rotation);
    }
    // Proves that the player walked at all; with a player standing still the offset would hold
    // without any following.
    EXPECT_GT(player().transform().position().length(), 5);
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

TEST_F(GameSceneTest, WalkingIntoAWallStopsThePlayerAtTheWall) {
    loadGame();
    clearEnemies();
    press(kTouch);
    drag(kTouch + engine::Vec2{200, 0});  // towards +X, for longer than the walk to the wall takes
    // The time to cross the whole arena, in steps. From any starting point inside, the wall is
    // less than that away, so the player spends the rest of the walk pushing against it.
    step(
        static_cast<int>(60 * game::game_scene::kArenaSize / game::game_scene::kJoyStickMoveSpeed));
    float limit = player().getComponent<game::ArenaBounds>()->halfExtent();
    // The player is held short of half the arena's size, so the expected x must come from
    // ArenaBounds and not from the constant.
    EXPECT_LT(limit, game::game_scene::kArenaSize * 0.5f);
    EXPECT_NEAR(player().transform().position().x, limit, 1e-4);
    EXPECT_NEAR(
        anyObject("MainCamera")->transform().position().x - player().transform().position().x,
        game::game_scene::kCameraOffset.x, 1e-4)
        << "the camera follows the held position";
}

}  // namespace
}  // namespace gameplay_test
