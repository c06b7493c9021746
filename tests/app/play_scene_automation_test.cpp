/*
 * Plays the Game scene through JSON command lines and checks what the answers say about controls,
 * score, bullets, pause and game over. Requests meant to succeed go through ask, while those meant
 * to be refused go straight to the driver so that the failed answer can be inspected. Game time is
 * moved on with step and advance commands, and the scene keeps its state between commands, so
 * their order within a test matters. One test leaves the game for the UiDemo scene to try a slider
 * and a dropdown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "automation_driver.h"
#include "driver_fixture.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "game_runtime.h"
#include "platform_commands.h"
#include "prefs_commands.h"
#include "tests/support/temp_folder.h"
#include "ui_commands.h"

using engine::Json;

namespace {

/// The real runtime, headless, with the driver's commands wired as the program wires them.
class PlaySceneAutomation : public pondrel_test::DriverFixture {
  protected:
    // Starts in the Game scene with a fixed seed, so that exact figures such as 13 bullets and 8
    // enemies can be expected below.
    void SetUp() override {
        pondrel::Options options;
        options.seed = 21;
        options.startScene = "Game";
        launch("pondrel-play", options);
    }
    // Looks an object up by name and expects exactly one match. A wrong count is recorded without
    // ending the test, and no match gives an empty Json rather than an index into an empty list.
    Json object(const std::string& name) {
        Json list = ask(R"({"cmd":"objects","name":")" + name + R"("})").at("objects");
        EXPECT_EQ(list.size(), 1u) << name;
        return list.size() ? list[0] : Json();
    }
    // Reads screenRect as x, y, width, height and returns the middle as a JSON fragment without
    // braces, ready to be spliced into a pointer command. A rectangle of 100, 40, 60, 20 gives x
    // 130 and y 50.
    std::string centreOf(const std::string& name) {
        Json o = object(name);
        const Json& r = o.at("screenRect");
        double x = r[0].asDouble() + r[2].asDouble() / 2, y = r[1].asDouble() + r[3].asDouble() / 2;
        return "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
    }
};

TEST_F(PlaySceneAutomation, ControlsAreReachedByPointerAndClickAndDescribed) {
    ask(R"({"cmd":"step","frames":1})");
    Json fire = object("FireButton");
    EXPECT_TRUE(fire.at("interactable").asBool());
    EXPECT_EQ(fire.at("screenRect").size(), 4u);
    EXPECT_EQ(object("BulletCaption").at("textKey").asString(), "game_bullets");
    EXPECT_EQ(object("BulletCaption").at("text").asString(), "گلوله‌ها");

    // The press is aimed at the middle of Pad, yet the answer must name JoyStick as the target.
    Json down = ask(R"({"cmd":"pointer","phase":"down",)" + centreOf("Pad") + "}");
    EXPECT_EQ(down.at("target").asString(), "JoyStick");
    ask(R"({"cmd":"pointer","phase":"up",)" + centreOf("Pad") + "}");
    ask(R"({"cmd":"step","frames":1})");
    // One press and release on the joystick plus one frame is enough to bring the score to 1.
    EXPECT_EQ(object("ScoreText").at("text").asString(), "Score : 1");

    // A fresh first wave has 13 bullets, so a single shot leaves 12.
    EXPECT_TRUE(ask(R"({"cmd":"click","name":"FireButton"})").at("clicked").asBool());
    EXPECT_EQ(object("BulletText").at("text").asString(), "12");
    // Outside every control a press goes through to the collider under it: the player stands
    // a little above the centre of the view (the camera looks at a point just behind it), right
    // of the joystick's half.
    Json player = ask(R"({"cmd":"pointer","phase":"down","x":650,"y":422,"finger":3})");
    ASSERT_TRUE(player.at("target").isString()) << player.dump();
    EXPECT_EQ(player.at("target").asString(), "Player");
    ask(R"({"cmd":"pointer","phase":"up","x":650,"y":422,"finger":3})");
    // This point lies over neither a control nor a collider, so the command succeeds but its
    // target is null.
    Json sky = ask(R"({"cmd":"pointer","phase":"down","x":1000,"y":600,"finger":4})");
    EXPECT_TRUE(sky.at("target").isNull()) << sky.dump();
}

TEST_F(PlaySceneAutomation, PointerCoordinatesFarOffTheScreenAreRefused) {
    ask(R"({"cmd":"step","frames":1})");
    // Accepted coordinates run one screen beyond each edge of a 1280 by 720 view: x from -1280 to
    // 2560 and y from -720 to 1440. Hence 2561, -1281, 1441 and -721 are each one unit too far.
    // The value 1e39 fits a double but not a float, and 1e400 fits neither.
    for (const char* xy : {R"("x":1e39,"y":100)", R"("x":100,"y":-1e39)", R"("x":2561,"y":100)",
                           R"("x":-1281,"y":100)", R"("x":100,"y":1441)", R"("x":100,"y":-721)",
                           R"("x":1e400,"y":1)"}) {
        // The limits hold for every phase, so a drag or a release cannot bring in a position that
        // a press would be refused.
        for (const char* phase : {"down", "drag", "up"}) {
            const std::string line =
                std::string(R"({"cmd":"pointer","phase":")") + phase + "\"," + xy + "}";
            Json a = Json::parse(driver_->handleLine(line));
            EXPECT_FALSE(a.at("ok").asBool()) << line;
        }
    }
    // Exactly one screen beyond each edge is still taken (a drag may leave the screen).
    ask(R"({"cmd":"pointer","phase":"down",)" + centreOf("Pad") + "}");
    ask(R"({"cmd":"pointer","phase":"drag","x":2560,"y":-720})");
    // Sent while the finger is still down: the refused drag must not reach the joystick, whose
    // handle position is read next and has to be finite.
    EXPECT_FALSE(
        Json::parse(driver_->handleLine(R"({"cmd":"pointer","phase":"drag","x":1e39,"y":0})"))
            .at("ok")
            .asBool());
    const Json held = object("Handle").at("localPosition");
    // The size is asserted first because the loop below would pass without checking anything on an
    // empty list.
    ASSERT_EQ(held.size(), 3u);
    for (std::size_t i = 0; i < held.size(); ++i) EXPECT_TRUE(std::isfinite(held[i].asDouble()));
    ask(R"({"cmd":"pointer","phase":"up","x":-1280,"y":1440})");
}

TEST_F(PlaySceneAutomation, AfterGameOverPlayAgainStartsAFreshGame) {
    ask(R"({"cmd":"pointer","phase":"down",)" + centreOf("Pad") + "}");
    ask(R"({"cmd":"pointer","phase":"up",)" + centreOf("Pad") + "}");
    // The player stands still; the first wave walks in and ends the game.
    for (int i = 0; i < 120; ++i) {
        // FireButton dropping out of the object list is taken as the sign of game over. The loop
        // allows 120 steps of 0.5 seconds, one minute of game time, and the assertion after it
        // tells a real game over from running out of steps.
        if (ask(R"({"cmd":"objects","name":"FireButton"})").at("objects").size() == 0) break;
        ask(R"({"cmd":"advance","seconds":0.5})");
    }
    ASSERT_EQ(ask(R"({"cmd":"objects","name":"FireButton"})").at("objects").size(), 0u);
    // A further second gives the panel time to arrive at local height 0 before its button is
    // clicked.
    ask(R"({"cmd":"advance","seconds":1})");
    EXPECT_NEAR(object("GameOverPanel").at("localPosition")[1].asDouble(), 0, 1e-3);
    EXPECT_TRUE(ask(R"({"cmd":"click","name":"PlayAgainButton"})").at("clicked").asBool());
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(object("BulletText").at("text").asString(), "13") << "a fresh first wave";
    EXPECT_EQ(object("ScoreText").at("text").asString(), "Score : 0");
    EXPECT_EQ(ask(R"({"cmd":"objects","tag":"Enemy"})").at("objects").size(), 8u);
}

TEST_F(PlaySceneAutomation, KeysSteerFireAndPauseAsTheKeyboardWould) {
    ask(R"({"cmd":"step","frames":1})");
    // The position is kept from before the key goes down, since the check after 30 frames is on
    // the distance covered, more than 2 units along x.
    Json start = object("Player").at("position");
    EXPECT_TRUE(ask(R"({"cmd":"key","key":"D","phase":"down"})").at("handled").asBool());
    ask(R"({"cmd":"step","frames":30})");
    EXPECT_TRUE(ask(R"({"cmd":"key","key":"D","phase":"up"})").at("handled").asBool());
    EXPECT_GT(object("Player").at("position")[0].asDouble(), start[0].asDouble() + 2);
    EXPECT_EQ(object("ScoreText").at("text").asString(), "Score : 1") << "the first key starts it";

    // The count is read from the label first, so the check is that one press costs one bullet,
    // whatever the count was.
    std::string bullets = object("BulletText").at("text").asString();
    EXPECT_TRUE(ask(R"({"cmd":"key","key":"Space","phase":"press"})").at("handled").asBool());
    EXPECT_EQ(object("BulletText").at("text").asString(), std::to_string(std::stoi(bullets) - 1));

    EXPECT_TRUE(ask(R"({"cmd":"key","key":"Escape","phase":"press"})").at("handled").asBool());
    EXPECT_TRUE(object("PauseOverlay").at("activeInHierarchy").asBool());
    // While paused, firing by key or by button is turned down inside a normal answer: the command
    // itself succeeds, and only handled or clicked is false.
    EXPECT_FALSE(ask(R"({"cmd":"key","key":"Space","phase":"press"})").at("handled").asBool());
    EXPECT_FALSE(ask(R"({"cmd":"click","name":"FireButton"})").at("clicked").asBool());
    ask(R"({"cmd":"advance","seconds":3})");
    EXPECT_EQ(object("ScoreText").at("text").asString(), "Score : 1") << "no score while paused";
    EXPECT_TRUE(ask(R"({"cmd":"click","name":"PauseResumeButton"})").at("clicked").asBool());
    EXPECT_EQ(ask(R"({"cmd":"objects","name":"PauseOverlay"})").at("objects").size(), 0u);

    // A well-formed request for a key without a use is answered with handled false. The requests
    // below are malformed instead, with a missing phase, a missing key, an unknown phase or an
    // empty key, and must fail as commands.
    EXPECT_FALSE(ask(R"({"cmd":"key","key":"F7","phase":"press"})").at("handled").asBool());
    for (const char* bad : {R"({"cmd":"key","key":"W"})", R"({"cmd":"key","phase":"down"})",
                            R"({"cmd":"key","key":"W","phase":"hold"})",
                            R"({"cmd":"key","key":"","phase":"down"})"}) {
        Json a = Json::parse(driver_->handleLine(bad));
        EXPECT_FALSE(a.at("ok").asBool()) << bad;
    }
}

TEST_F(PlaySceneAutomation, SliderAndDropdownOnTheUiDemo) {
    ask(R"({"cmd":"load","scene":"UiDemo"})");
    EXPECT_DOUBLE_EQ(
        ask(R"({"cmd":"slider","name":"DemoSlider","value":0.25})").at("value").asDouble(), 0.25);
    EXPECT_EQ(ask(R"({"cmd":"dropdown","name":"DemoDropdown","value":2})").at("value").asInt(), 2);
    // Reading the value back through the object list shows that the control itself changed, not
    // just the answer to the command.
    EXPECT_EQ(object("DemoDropdown").at("value").asInt(), 2);
    // An index of 9 must be refused, as must a slider command sent to an object that is not a
    // slider.
    Json bad =
        Json::parse(driver_->handleLine(R"({"cmd":"dropdown","name":"DemoDropdown","value":9})"));
    EXPECT_FALSE(bad.at("ok").asBool());
    Json notSlider =
        Json::parse(driver_->handleLine(R"({"cmd":"slider","name":"DemoTitle","value":1})"));
    EXPECT_FALSE(notSlider.at("ok").asBool());
}

}  // namespace
