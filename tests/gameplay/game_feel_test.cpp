// The play scene's pause, desktop keys, guidance, feedback and game-over scores, through the
// real scene.

#include <gtest/gtest.h>

#include "engine/core/key_input.h"
#include "engine/i18n/localized_text.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/game_feedback.h"
#include "game/gameplay/key_steering.h"
#include "game/gameplay/offscreen_markers.h"
#include "game/gameplay/pause_menu.h"
#include "game/gameplay/play_hints.h"
#include "game/gameplay/player_movement.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec2;
using engine::Vec3;

class GameFeelTest : public GameSceneTest {
  protected:
    // Returns whether the game took the key, which lets the tests tell an ignored key from one
    // that was handled.
    bool key(const std::string& name, bool down) {
        return engine::dispatchKey(e(), engine::KeyEvent{name, down});
    }
    // Both events are sent before the results are joined; writing the two calls straight into the
    // `||` would skip the release whenever the press was taken, and leave the key held.
    bool tap(const std::string& name) {
        bool a = key(name, true);
        bool b = key(name, false);
        return a || b;
    }
    // Dereferences the lookup, so it may be used only while a scene with a pause menu is loaded;
    // the test that goes to the Home scene calls `findPauseMenu` itself.
    game::PauseMenu& pauseMenu() { return *game::findPauseMenu(e()); }
    // False both for an object that does not exist and for one switched off, itself or through a
    // parent.
    bool active(const std::string& name) {
        engine::GameObject* o = anyObject(name);
        return o && o->activeInHierarchy();
    }
    /// Starts the score with a tap on the joystick and lets one enemy walk into the player
    /// after about `seconds` of play.
    int playUntilCaught(int seconds) {
        clearEnemies();
        press();
        release();
        // Plays one second less than asked, since the enemy's walk fills the rest. `seconds` must
        // therefore be at least 1; a value of 2 gives 60 steps before the enemy appears.
        step(seconds * 60 - 60);
        spawnEnemy({0, 0, 4.5f});
        // Ends as soon as the player is switched off, with a cap of 240 steps (4 seconds) so that
        // a missed contact fails the check below instead of looping forever.
        for (int i = 0; i < 240 && player().activeSelf(); ++i) step();
        EXPECT_FALSE(player().activeSelf());
        return score().score;
    }
};

TEST_F(GameFeelTest, PausedGameScoresNothingFiresNothingAndTakesNoTouches) {
    loadGame();
    press();
    release();
    step(60);
    int scoreAtPause = score().score;
    int bullets = gun().bulletAmmont;
    EXPECT_TRUE(tap("Escape"));
    EXPECT_TRUE(pauseMenu().isPaused());
    EXPECT_TRUE(active("PauseOverlay"));
    EXPECT_EQ(e().clock().timeScale(), 0);

    // The engine is still stepped for three seconds' worth of frames; only the zero time scale and
    // the overlay hold the game back.
    step(3 * 60);
    EXPECT_EQ(score().score, scoreAtPause);
    // The overlay lies over the fire button and the joystick: taps and keys do nothing.
    EXPECT_FALSE(clickFire());
    EXPECT_FALSE(tap("Space"));
    EXPECT_FALSE(key("W", true));
    press();
    EXPECT_FALSE(joyStick().clicked);
    release();
    // The press was refused, yet the release is still sent, so no key is down when the game
    // resumes.
    key("W", false);
    EXPECT_EQ(gun().bulletAmmont, bullets);
    // `this->` is needed because the local `bullets` count hides the fixture's method of the same
    // name.
    EXPECT_TRUE(this->bullets().empty());

    EXPECT_TRUE(engine::clickButton(object("PauseResumeButton")));
    EXPECT_FALSE(pauseMenu().isPaused());
    EXPECT_FALSE(active("PauseOverlay"));
    // One frame more than a second, so that the next point falls due whatever part of a second had
    // passed at the pause.
    step(61);
    EXPECT_GT(score().score, scoreAtPause);
    EXPECT_TRUE(clickFire());
    EXPECT_EQ(gun().bulletAmmont, bullets - 1);
}

TEST_F(GameFeelTest, PausedEnemiesStandStillAndWalkOnAfterTheResume) {
    loadGame();
    press();
    release();
    step(10);
    // The same objects are followed through the whole test, so the position lists stay in the same
    // order and can be compared directly.
    std::vector<engine::GameObject*> crowd = enemies();
    ASSERT_FALSE(crowd.empty());
    auto places = [&] {
        std::vector<Vec3> out;
        for (engine::GameObject* o : crowd) out.push_back(o->transform().position());
        return out;
    };
    tap("Escape");
    ASSERT_TRUE(pauseMenu().isPaused());
    std::vector<Vec3> atPause = places();
    step(60);
    EXPECT_EQ(places(), atPause);
    tap("Escape");
    step(10);
    EXPECT_NE(places(), atPause);
}

TEST_F(GameFeelTest, PauseReleasesAHeldStickAndFocusLossPauses) {
    loadGame();
    press();
    // The finger is never lifted in this test: letting go of the stick has to come from the pause
    // itself.
    drag(kTouch + Vec2{80, 0});
    ASSERT_TRUE(joyStick().clicked);
    game::pauseOnFocusLoss(e());
    EXPECT_TRUE(pauseMenu().isPaused());
    EXPECT_FALSE(joyStick().clicked);
    Vec3 at = player().transform().position();
    step(30);
    EXPECT_EQ(player().transform().position(), at);
    game::pauseOnFocusLoss(e());  // a second loss keeps it paused
    EXPECT_TRUE(pauseMenu().isPaused());
    EXPECT_TRUE(tap("Escape"));
    EXPECT_FALSE(pauseMenu().isPaused());
}

TEST_F(GameFeelTest, EverySceneLoadStartsUnpaused) {
    loadGame();
    tap("Escape");
    ASSERT_EQ(e().clock().timeScale(), 0);
    // The load is followed by a step before anything is checked, as everywhere in these tests, so
    // the new scene is in place by then.
    e().loadScene("Game");
    step();
    EXPECT_EQ(e().clock().timeScale(), 1);
    EXPECT_FALSE(pauseMenu().isPaused());
    EXPECT_FALSE(active("PauseOverlay"));

    // Paused on the game-over panel, then play again: the new game runs.
    playUntilCaught(2);
    step(40);
    tap("Escape");
    ASSERT_TRUE(pauseMenu().isPaused());
    // The overlay is closed before the button under it is clicked, and the next Escape comes
    // between that click and the step, so the new scene is asked for by a game that is paused
    // again.
    tap("Escape");
    ASSERT_TRUE(engine::clickButton(object("PlayAgainButton")));
    tap("Escape");
    e().loadScene("Game");  // also a load made while paused
    step();
    EXPECT_EQ(e().clock().timeScale(), 1);
    press();
    release();
    step(2 * 60);
    // Two seconds after the first touch the score is 3, not 2: one point at the start and one
    // after each full second.
    EXPECT_EQ(score().score, 3);
}

// Leaving the paused play scene by any load, not only through the pause buttons, lets time run
// in the next scene.
TEST_F(GameFeelTest, LeavingAPausedGameForAnotherSceneLetsTheClockRun) {
    loadGame();
    tap("Escape");
    ASSERT_EQ(e().clock().timeScale(), 0);
    e().loadScene("Home");
    step();
    ASSERT_EQ(game::findPauseMenu(e()), nullptr);
    EXPECT_EQ(e().clock().timeScale(), 1);
    double before = e().clock().time();
    step(30);
    // Thirty steps at 60 to the second are half a second, which shows the clock running at full
    // speed and not merely moving.
    EXPECT_NEAR(e().clock().time() - before, 0.5, 1e-6);
}

TEST_F(GameFeelTest, PauseHomeLeavesUnpausedAndSettingsOpenOverThePausedGame) {
    loadGame();
    EXPECT_NE(anyObject("PauseSettingsButton"), nullptr) << "the settings scene is in the build";
    std::vector<std::string> built;
    for (const char* name : {"Home", "Setting"}) {
        e().registerScene(name, [&built, name](engine::Engine&) { built.push_back(name); });
    }
    e().loadScene("Game");
    step();
    tap("Escape");
    ASSERT_EQ(e().clock().timeScale(), 0);
    ASSERT_TRUE(engine::clickButton(object("PauseSettingsButton")));
    step();
    EXPECT_EQ(e().activeSceneName(), "Game");
    EXPECT_EQ(e().clock().timeScale(), 0) << "the game stays paused under the settings";
    ASSERT_NE(e().find("PauseSettings"), nullptr);
    tap("Escape");  // Escape over the settings goes back to the pause overlay
    EXPECT_EQ(e().find("PauseSettings"), nullptr);
    EXPECT_NE(e().find("PauseOverlay"), nullptr);
    EXPECT_EQ(e().clock().timeScale(), 0);

    ASSERT_TRUE(engine::clickButton(object("PauseHomeButton")));
    step();
    EXPECT_EQ(e().clock().timeScale(), 1);
    // Only Home was ever built: the settings were opened as an object over the game, so the
    // Setting scene's builder never ran.
    EXPECT_EQ(built, (std::vector<std::string>{"Home"}));
}

TEST_F(GameFeelTest, HiddenPanelIsWhollyOffScreenAndShownPanelWhollyOnAtEveryAspect) {
    loadGame();
    struct Size {
        float w, h;
    };
    for (Size s : {Size{1024, 768}, Size{1280, 720}, Size{800, 480}, Size{2400, 1080},
                   Size{2560, 1080}, Size{1280, 960}}) {
        SCOPED_TRACE(std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)));
        e().system<engine::EventSystem>().setScreenSize({s.w, s.h});
        e().system<engine::EventSystem>().updateLayout();
        engine::GameObject& panel = *anyObject("GameOverPanel");
        // A local height of 500 is the hidden place and 0 the shown one. These are canvas units,
        // so how many pixels they cover changes with the screen size, which is why each size is
        // tried.
        panel.transform().setLocalPosition({0, 500, 0});
        e().system<engine::EventSystem>().updateLayout();
        engine::ScreenRect hidden = engine::rectTransformOf(panel).screenRect();
        // Screen y grows upwards, so a lower edge at or beyond the screen's height means no part
        // of the panel is visible.
        EXPECT_GE(hidden.y, s.h) << "the hidden panel's lower edge is on screen";
        EXPECT_FALSE(engine::clickButton(object("PlayAgainButton")));
        panel.transform().setLocalPosition({0, 0, 0});
        // Layout is run again after each move and before the rectangle is read, so the rectangle
        // belongs to the new position.
        e().system<engine::EventSystem>().updateLayout();
        engine::ScreenRect shown = engine::rectTransformOf(panel).screenRect();
        EXPECT_GE(shown.x, 0);
        EXPECT_GE(shown.y, 0);
        EXPECT_LE(shown.x + shown.width, s.w);
        EXPECT_LE(shown.y + shown.height, s.h);
        panel.transform().setLocalPosition({0, 500, 0});
    }
}

TEST_F(GameFeelTest, HighScoreKeepsTheBestAcrossGamesAndRestartsWhileBestScoreHoldsTheLast) {
    store_->setInt("HighScore", 2);
    loadGame();
    int first = playUntilCaught(5);
    // The stored high score starts at 2, so the first game has to beat it, or the checks below
    // could not show that it was replaced.
    ASSERT_GT(first, 2);
    EXPECT_EQ(store_->getInt("BestScore", -1), first);
    EXPECT_EQ(store_->getInt("HighScore", -1), first);
    EXPECT_EQ(text("GameOverScoreText"), std::to_string(first));
    EXPECT_EQ(text("GameOverBestText"), std::to_string(first));

    // A shorter game in a fresh play scene of a restarted game.
    loadGame(12);
    int second = playUntilCaught(2);
    // The second game must be the worse one: only then do the two keys hold different numbers, the
    // last score in one and the best in the other.
    ASSERT_LT(second, first);
    EXPECT_EQ(store_->getInt("BestScore", -1), second);
    EXPECT_EQ(store_->getInt("HighScore", -1), first);
    EXPECT_EQ(text("GameOverScoreText"), std::to_string(second));
    EXPECT_EQ(text("GameOverBestText"), std::to_string(first));
}

TEST_F(GameFeelTest, KeysSteerThroughTheJoystickAndTheFirstKeyStartsTheScore) {
    loadGame();
    clearEnemies();
    EXPECT_FALSE(score().enabled());
    EXPECT_TRUE(key("W", true));
    EXPECT_TRUE(joyStick().clicked);
    EXPECT_TRUE(score().enabled());
    step(30);
    Vec3 p = player().transform().position();
    EXPECT_GT(p.z, 3);
    EXPECT_NEAR(p.x, 0, 1e-3);

    struct Case {
        std::vector<const char*> keys;
        Vec3 move;
    };
    // One over the square root of two: two keys at a right angle give a direction of length 1, so
    // diagonal steering is no faster.
    const float d = 0.70710678f;
    for (const Case& c : {Case{{"D"}, {1, 0, 0}}, Case{{"Left"}, {-1, 0, 0}},
                          Case{{"Down"}, {0, 0, -1}}, Case{{"Up", "Right"}, {d, 0, d}},
                          Case{{"A", "S"}, {-d, 0, -d}}, Case{{"A", "D", "W"}, {0, 0, 1}}}) {
        // Lets go of the W held since the start of the test, which would otherwise mix into the
        // first case. In later rounds it is already up.
        key("W", false);
        for (const char* k : c.keys) key(k, true);
        EXPECT_NEAR(joyStick().move.x, c.move.x, 1e-4) << c.keys[0];
        EXPECT_NEAR(joyStick().move.z, c.move.z, 1e-4) << c.keys[0];
        for (const char* k : c.keys) key(k, false);
        EXPECT_FALSE(joyStick().clicked) << "the last key up releases the stick";
    }
    // A key with no role in the game is reported as not taken.
    EXPECT_FALSE(key("Q", true));
}

// A key let go while paused does not stay held: after the resume another key steers alone.
TEST_F(GameFeelTest, AKeyLetGoDuringThePauseDoesNotStick) {
    loadGame();
    clearEnemies();
    key("W", true);
    ASSERT_NEAR(joyStick().move.z, 1, 1e-4);
    tap("Escape");
    ASSERT_TRUE(pauseMenu().isPaused());
    key("W", false);
    tap("Escape");
    ASSERT_FALSE(pauseMenu().isPaused());
    EXPECT_TRUE(key("D", true));
    EXPECT_NEAR(joyStick().move.x, 1, 1e-4);
    // A W still counted as held would make this a diagonal, with about 0.707 on both axes instead
    // of 1 and 0.
    EXPECT_NEAR(joyStick().move.z, 0, 1e-4);
    Vec3 start = player().transform().position();
    step(30);
    Vec3 moved = player().transform().position() - start;
    EXPECT_GT(moved.x, 4);
    EXPECT_NEAR(moved.z, 0, 1e-4);
    key("D", false);
    EXPECT_FALSE(joyStick().clicked);
}

TEST_F(GameFeelTest, AFingerOnTheStickKeepsItAndSpaceFiresLikeTheButton) {
    loadGame();
    press();
    drag(kTouch + Vec2{0, -80});
    ASSERT_NEAR(joyStick().move.z, -1, 1e-4);
    key("D", true);
    EXPECT_NEAR(joyStick().move.z, -1, 1e-4) << "the finger keeps the stick";
    // Letting go of the key must not release the stick either, because the finger holds it and not
    // the keys.
    key("D", false);
    EXPECT_TRUE(joyStick().clicked);
    release();

    int bullets = gun().bulletAmmont;
    EXPECT_TRUE(tap("Space"));
    EXPECT_EQ(gun().bulletAmmont, bullets - 1);
    EXPECT_EQ(this->bullets().size(), 1u);
    EXPECT_EQ(text("BulletText"), std::to_string(bullets - 1));
}

TEST_F(GameFeelTest, OutOfBulletsShowsTheNoticeAndAfterGameOverSpaceDoesNothing) {
    loadGame();
    gun().bulletAmmont = 0;
    EXPECT_FALSE(active("NoBulletsNotice"));
    // The key is still taken with an empty gun: the press is answered by the notice instead of a
    // shot.
    EXPECT_TRUE(tap("Space"));
    EXPECT_TRUE(active("NoBulletsNotice"));
    EXPECT_TRUE(this->bullets().empty());
    // The two extra frames carry the count past the moment the time runs out, including the
    // fraction cut off by the conversion to `int`.
    step(int(game::TimedNotice::kShowSeconds * 60) + 2);
    EXPECT_FALSE(active("NoBulletsNotice"));

    // Bullets are put back so that the refusal below can only come from the game being over, not
    // from an empty gun.
    gun().bulletAmmont = 5;
    playUntilCaught(2);
    EXPECT_FALSE(tap("Space"));
    EXPECT_EQ(gun().bulletAmmont, 5);
}

TEST_F(GameFeelTest, StartHintShowsUntilTheFirstTouch) {
    loadGame();
    // Two seconds without input: the hint waits for the player and does not time out.
    step(120);
    EXPECT_TRUE(active("StartHint"));
    EXPECT_EQ(anyObject("StartHintText")->getComponent<engine::LocalizedTextBinding>()->key(),
              "game_start_hint");
    press();
    step();
    EXPECT_FALSE(active("StartHint"));
    release();
    step(60);
    EXPECT_FALSE(active("StartHint"));
}

TEST_F(GameFeelTest, WaveBannerShowsTheNewWaveAtEachLevelUpForAWhile) {
    loadGame();
    press();
    release();
    clearEnemies();
    auto& s = score();
    // Stops the score's own counting, so the hand-made ticks alone move it and the level-up falls
    // on a known step.
    s.stopScoreManagment();
    while (s.score < 9) game::ScoreManagmentAccess::tick(s);
    step();
    EXPECT_FALSE(active("WaveBanner"));
    game::ScoreManagmentAccess::tick(s);  // 10: level-up
    step();
    EXPECT_TRUE(active("WaveBanner"));
    // The number is one more than the score's full tens: 10 points show wave 2, and 20 points show
    // wave 3 below.
    EXPECT_EQ(text("WaveNumber"), "2");
    step(int(game::WaveBanner::kShowSeconds * 60) + 2);
    EXPECT_FALSE(active("WaveBanner"));
    while (s.score < 20) game::ScoreManagmentAccess::tick(s);
    step();
    EXPECT_TRUE(active("WaveBanner"));
    EXPECT_EQ(text("WaveNumber"), "3");
}

TEST_F(GameFeelTest, ShotFlashesTheMuzzleAndAKillShakesTheCamera) {
    loadGame();
    clearEnemies();
    step();
    auto* fx = game::gameFeedback(e());
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(active("MuzzleFlash"));
    ASSERT_TRUE(clickFire());
    EXPECT_TRUE(active("MuzzleFlash"));
    // Eight frames are about 0.13 seconds, so the flash has to be shorter than that.
    step(8);
    EXPECT_FALSE(active("MuzzleFlash"));

    // The player faces +Z: an enemy straight ahead is hit by the next shot.
    spawnEnemy({0, 0, 12});
    step();
    clickFire();
    // Gives the bullet up to half a second to arrive and stops at the kill, so the shake is still
    // fresh when it is checked.
    for (int i = 0; i < 30 && fx->kills() == 0; ++i) step();
    EXPECT_EQ(fx->kills(), 1);
    EXPECT_GT(fx->shakeLeft(), 0);
    auto& rig = *object("MainCamera").getComponent<game::PlayerMovement>();
    EXPECT_GT(rig.shake.length(), 0);
    step(int(game::GameFeedback::kKillShakeSeconds * 60) + 2);
    EXPECT_EQ(rig.shake.length(), 0);
    Vec3 camera = object("MainCamera").transform().position();
    // With the shake over, the camera must be back at its plain offset from the player; a leftover
    // from the shake would show as a distance here.
    EXPECT_NEAR(engine::distance(camera, player().transform().position() + rig.offset), 0, 1e-4);
}

TEST_F(GameFeelTest, CaughtPlayerBurstsAndTheCameraShakes) {
    loadGame();
    auto* burst = anyObject("DeathBurst")->getComponent<engine::ParticleEffect>();
    int before = burst->playCount();
    playUntilCaught(2);
    // Compared with the count taken before the game, so a burst played while the scene was set up
    // does not matter.
    EXPECT_EQ(burst->playCount(), before + 1);
    EXPECT_GT(game::gameFeedback(e())->shakeLeft(), 0);
}

TEST_F(GameFeelTest, EnemiesOutOfViewAreMarkedAtTheScreensEdge) {
    loadGame();
    clearEnemies();
    // Far ahead and far to the left, so one marker is expected near the top edge and one near the
    // left edge; the third enemy stands beside the player and needs none.
    engine::GameObject& far = spawnEnemy({0, 0, 40});
    spawnEnemy({-40, 0, 0});
    spawnEnemy({1, 0, 1});  // in view
    step(2);
    auto* markers = object("OffscreenMarkers").getComponent<game::OffscreenMarkers>();
    EXPECT_EQ(markers->shown(), 2);
    int onEdge = 0;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* m = anyObject("EnemyMarker" + std::to_string(i));
        ASSERT_NE(m, nullptr);
        Vec3 at = m->transform().position();
        bool top = at.y > 600, left = at.x < 100;
        // Adds at most 1 for each marker, even for one in the corner, so a total of 2 means that
        // both are on an edge.
        onEdge += top || left;
    }
    EXPECT_EQ(onEdge, 2);

    // One that has burst is no threat while its object waits for the sound.
    far.getComponent<game::Enemy>()->explodeEnemy();
    step();
    EXPECT_FALSE(far.isDestroyed());
    EXPECT_EQ(markers->shown(), 1);
}

TEST_F(GameFeelTest, MoreEnemiesOffScreenThanTheCapGiveExactlyTheCap) {
    loadGame();
    clearEnemies();
    constexpr int kMax = game::OffscreenMarkers::kMaxMarkers;
    // Eight more than the cap, in a row far ahead. The x positions run from -45 to 43 in steps of
    // 2 and start over after 45 enemies, so a larger cap puts several on the same spot.
    for (int i = 0; i < kMax + 8; ++i) spawnEnemy({-45 + 2.0f * float(i % 45), 0, 45});
    step(2);
    auto* markers = object("OffscreenMarkers").getComponent<game::OffscreenMarkers>();
    EXPECT_EQ(markers->shown(), kMax);
    int active = 0;
    // Counts the active marker objects independently of `shown()`, so the reported number is
    // checked against what is really in the scene. Returning true keeps the walk going.
    e().forEachObject([&](engine::GameObject& o) {
        active += o.name().starts_with("EnemyMarker") && o.activeInHierarchy();
        return true;
    });
    EXPECT_EQ(active, kMax);
}

TEST(EdgeMarker, PointsOnScreenAreNotMarkedOthersSitInsideTheEdgeTowardsThem) {
    Vec2 size{1000, 500};
    Vec2 at;
    EXPECT_FALSE(game::edgeMarkerPosition({0.5f, -0.9f}, false, size, 20, at));
    struct Case {
        Vec2 ndc;
        bool behind;
        Vec2 want;
    };
    // The line from the centre is cut where it meets the edge less the margin, here 480 by 230
    // from the centre. For {-4, 4} the offset is (-2000, 1000) pixels; the height limits it to
    // 0.23 of that, (-460, 230), which gives (40, 480). A point behind the camera is mirrored, so
    // 0.5 above the centre ends at the bottom.
    for (const Case& c : {Case{{2, 0}, false, {980, 250}}, Case{{0, -3}, false, {500, 20}},
                          Case{{-4, 4}, false, {40, 480}}, Case{{0, 0.5f}, true, {500, 20}}}) {
        ASSERT_TRUE(game::edgeMarkerPosition(c.ndc, c.behind, size, 20, at));
        EXPECT_NEAR(at.x, c.want.x, 1e-3) << c.ndc.x << "," << c.ndc.y;
        EXPECT_NEAR(at.y, c.want.y, 1e-3) << c.ndc.x << "," << c.ndc.y;
    }
}

TEST(EdgeMarker, MarkersStayOutOfTheHudsTopCorners) {
    Vec2 size{1280, 720};
    struct Case {
        Vec2 at, want;
    };
    // The expected values put the bullet block left of x 330 and above y 580, and the score block
    // between 410 and 870. From 600 the left side is nearer (190 against 270), from 700 the right
    // side (170 against 290).
    for (const Case& c : {Case{{100, 698}, {330, 698}},    // under the bullet count: along the top
                          Case{{22, 650}, {22, 580}},      // beside it: down the left edge
                          Case{{600, 698}, {410, 698}},    // under the score: to its nearer side
                          Case{{700, 698}, {870, 698}},    //
                          Case{{1000, 698}, {1000, 698}},  // clear
                          Case{{22, 300}, {22, 300}}}) {
        Vec2 got = game::keepClearOfHud(c.at, size, 1);
        EXPECT_NEAR(got.x, c.want.x, 1e-3) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(got.y, c.want.y, 1e-3) << c.at.x << "," << c.at.y;
    }
    // At 4:3 the two blocks meet: a marker under the score goes to its right.
    Vec2 narrow = game::keepClearOfHud({450, 698}, {960, 720}, 1);
    // The score block is centred on 480 here and spans 250 to 710. Its nearer side for 450 would
    // be 250, but that lies in the bullet block, which reaches 330, so the marker takes 710.
    EXPECT_NEAR(narrow.x, 710, 1e-3);
}

// The first two arguments are the horizontal pair and the last two the vertical pair, with the
// positive direction second in each.
TEST(KeyDirection, OppositeKeysCancelAndDiagonalsAreUnit) {
    EXPECT_EQ(game::keyDirection(true, true, false, false).x, 0);
    EXPECT_NEAR(game::keyDirection(false, true, false, true).x, 0.70710678f, 1e-6);
    EXPECT_NEAR(game::keyDirection(false, true, false, true).y, 0.70710678f, 1e-6);
    EXPECT_EQ(game::keyDirection(false, false, true, true).y, 0);
}

}  // namespace
}  // namespace gameplay_test
