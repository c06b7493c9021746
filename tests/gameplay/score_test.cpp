/*
 * Checks when points are scored and what they bring. The score waits for the first press, gives
 * one point at once and then one a second, and each tenth point raises the level: faster enemies,
 * a new wave and more bullets. Timing tests step frames, 60 to a point; level tests call the tick
 * directly through ScoreManagmentAccess, so hundreds of points take no simulated time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game_fixture.h"

namespace gameplay_test {
namespace {

TEST_F(GameSceneTest, ScoreStartsOnlyAtTheFirstPressAndShowsOneAtOnce) {
    loadGame();
    step(120);
    EXPECT_FALSE(score().enabled());
    EXPECT_EQ(text("ScoreText"), "Score : 0");

    press();
    EXPECT_TRUE(score().enabled());
    EXPECT_EQ(score().score, 1);
    EXPECT_EQ(text("ScoreText"), "Score : 1");

    step(59);
    EXPECT_EQ(text("ScoreText"), "Score : 1");
    step(1);
    EXPECT_EQ(text("ScoreText"), "Score : 2");

    // Later presses of the same scene leave the score keeper alone.
    release();
    press();
    EXPECT_EQ(score().score, 2);
    step(60);
    EXPECT_EQ(score().score, 3);
}

TEST_F(GameSceneTest, PressWithoutDragStartsTheScoreButDoesNotMoveThePlayer) {
    loadGame();
    clearEnemies();
    engine::Vec3 before = player().transform().position();
    press();
    step(30);
    EXPECT_EQ(player().transform().position(), before);
    EXPECT_EQ(joyStick().move, engine::Vec3{});
    EXPECT_TRUE(score().enabled());
}

TEST_F(GameSceneTest, LevelsRaiseTheSpeedAndSpawnGrowingWaves) {
    loadGame();
    press();  // first tick: score 1
    release();
    struct Level {
        int score;
        int wave;
        float speed;
    };
    // Speed is 3 plus 0.1 for each ten points. Waves below 100 points are 2 plus half the level,
    // cut to a whole number: 30 points are level 3, which gives 3.5 and so 3 enemies. From 100 on
    // the waves are larger.
    const Level table[] = {{10, 2, 3.1f},   {20, 3, 3.2f},   {30, 3, 3.3f},  {40, 4, 3.4f},
                           {50, 4, 3.5f},   {60, 5, 3.6f},   {90, 6, 3.9f},  {100, 10, 4.0f},
                           {110, 10, 4.1f}, {200, 18, 5.0f}, {300, 26, 6.0f}};
    std::size_t next = 0;
    while (next < std::size(table)) {
        std::size_t enemiesBefore = enemies().size();
        int bulletsBefore = gun().bulletAmmont;
        game::ScoreManagmentAccess::tick(score());
        int s = score().score;
        std::size_t spawned = enemies().size() - enemiesBefore;
        if (s % 10 != 0) {
            ASSERT_EQ(spawned, 0u) << s;
            continue;
        }
        ASSERT_EQ(text("ScoreText"), "Score : " + std::to_string(s));
        // Levels with no row here, such as 70 and 80, are passed over; the loop ends once the last
        // row has been reached.
        if (s != table[next].score) continue;
        SCOPED_TRACE(s);
        EXPECT_EQ(spawned, static_cast<std::size_t>(table[next].wave));
        EXPECT_NEAR(controller().enemiesSpeed, table[next].speed, 1e-4);
        EXPECT_EQ(gun().bulletAmmont - bulletsBefore, table[next].wave + 5);
        ++next;
    }
}

TEST_F(GameSceneTest, EnemiesOfALaterWaveAreFasterOlderOnesKeepTheirSpeed) {
    loadGame();
    press();
    release();
    auto first = enemies();
    // The press scored 1, so nine ticks reach 10, the first level-up.
    for (int i = 1; i < 10; ++i) game::ScoreManagmentAccess::tick(score());
    step();  // the new wave starts
    std::size_t newer = 0;
    for (engine::GameObject* o : enemies()) {
        float speed = o->getComponent<game::Enemy>()->enemySpeed;
        bool old = std::find(first.begin(), first.end(), o) != first.end();
        EXPECT_NEAR(speed, old ? 3.0f : 3.1f, 1e-5);
        newer += !old;
    }
    EXPECT_EQ(newer, 2u);
}

TEST_F(GameSceneTest, SavedScoreReplacesTheStoredOneAndReadsBack) {
    loadGame();
    store_->setInt("BestScore", 40);
    press();
    step(4 * 60);
    EXPECT_EQ(score().score, 5);
    // The 5 is written over the stored 40 without comparing the two.
    score().saveScore();
    EXPECT_EQ(store_->getInt("BestScore", -1), 5);
    EXPECT_EQ(score().getScore(), 5);
    store_->deleteKey("BestScore");
    EXPECT_EQ(score().getScore(), 0);
}

}  // namespace
}  // namespace gameplay_test
