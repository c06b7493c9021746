/*
 * Covers the joystick at its awkward moments: presses on the game-over screen, a second finger,
 * other screen sizes, and a finger held down while the game ends. The tests send presses, drags
 * and releases, then compare the stick's clicked and move values, the handle's place and the
 * player's motion, because a stick that looks released must also have stopped steering.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "panel_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec2;
using engine::Vec3;

TEST_F(PanelTest, TheTouchAreaTakesNoPressWhileTheGameIsOver) {
    loadWithHearts(0);
    catchPlayer();  // before the first touch: the score keeper never started
    engine::Quat facing = player().transform().rotation();
    for (int i = 0; i < 3; ++i) {
        press({150, 600});
        drag({250, 650});
        step(30);
        release({250, 650});
    }
    EXPECT_FALSE(joyStick().clicked);
    EXPECT_FALSE(score().enabled()) << "a press on the game-over screen starts no score";
    EXPECT_EQ(player().transform().rotation(), facing);
    // Twelve seconds would add about twelve points if one of the presses had started the score
    // keeper.
    step(12 * 60);
    EXPECT_EQ(score().score, 0);
    EXPECT_EQ(logLinesContaining("inactive"), 0);
    for (const auto& l : log_) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST_F(PanelTest, ASecondFingersReleaseLeavesTheFirstFingerSteering) {
    loadWithHearts(0);
    clearEnemies();
    press(kTouch, 0);
    drag(kTouch + Vec2{100, 0}, 0);
    Vec3 handle = object("Handle").transform().localPosition();
    press({100, 600}, 1);
    drag({60, 650}, 1);
    EXPECT_EQ(object("Handle").transform().localPosition(), handle)
        << "another finger's drag does not move the handle";
    release({60, 650}, 1);
    EXPECT_TRUE(joyStick().clicked);
    // move is a direction of length 1, so a drag straight to the right gives an x of about 1
    // whatever its length.
    EXPECT_GT(joyStick().move.x, 0.9f);
    Vec3 before = player().transform().position();
    step(30);
    EXPECT_GT(player().transform().position().x, before.x + 1);
    release(kTouch + Vec2{100, 0}, 0);
    EXPECT_FALSE(joyStick().clicked);
    EXPECT_EQ(joyStick().move, Vec3{});
}

TEST_F(PanelTest, TheHandleFollowsTheFingerAtEveryScreenSize) {
    struct Case {
        Vec2 screen;
    };
    const Case cases[] = {{{640, 360}}, {{1280, 720}}, {{2560, 1440}}, {{2400, 1080}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        loadWithHearts(0);
        e().system<engine::EventSystem>().setScreenSize(c.screen);
        // One frame lets the canvas work out its scale for the new size before it is read.
        step();
        float scale = anyObject("Canvas")->getComponent<engine::Canvas>()->scaleFactor();
        Vec2 at{c.screen.x * 0.2f, c.screen.y * 0.3f};
        // Well inside the pad's radius (110 canvas units) at every size.
        Vec2 travel{50 * scale, -30 * scale};
        // A travel of 50 by 30 canvas units is about 58 long, so the rim does not clip it and the
        // handle must sit under the finger.
        press(at);
        drag(at + travel);
        Vec3 handle = object("Handle").transform().position();
        EXPECT_NEAR(handle.x, at.x + travel.x, 0.01f * scale);
        EXPECT_NEAR(handle.y, at.y + travel.y, 0.01f * scale);
        release(at + travel);
    }
}

TEST_F(PanelTest, HoldingTheStickThroughAGameOverLeavesItReleasedAndANewPressSteers) {
    loadWithHearts(1);
    engine::GameObject& pad = object("Pad");
    Vec3 rest = pad.transform().position();
    press(kTouch);
    drag(kTouch + Vec2{0, 80});
    catchPlayer();  // the finger stays down
    // The same finger goes on moving after the catch; it must not take hold of the stick again.
    drag(kTouch + Vec2{80, 0});
    EXPECT_FALSE(joyStick().clicked);
    EXPECT_EQ(anyObject("Handle")->transform().localPosition(), Vec3{});
    EXPECT_EQ(anyObject("Pad")->transform().position(), rest);
    EXPECT_EQ(joyStick().move, Vec3{});
    // This late release belongs to a hold that the game over already ended; it also frees the
    // finger for the new press below.
    release(kTouch + Vec2{80, 0});

    settle();
    ASSERT_TRUE(click("HeartButton"));
    clearEnemies();
    step();
    Vec3 before = player().transform().position();
    press(kTouch);
    drag(kTouch + Vec2{-90, 0});
    step(30);
    EXPECT_TRUE(joyStick().clicked);
    EXPECT_LT(player().transform().position().x, before.x - 1);
    release(kTouch + Vec2{-90, 0});
}

}  // namespace
}  // namespace gameplay_test
