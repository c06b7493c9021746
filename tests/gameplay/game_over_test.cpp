#include <gtest/gtest.h>

#include "engine/physics/colliders.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec3;

class GameOverTest : public GameSceneTest {
  protected:
    /// Starts the score, then lets one enemy walk into the player; others stand far away.
    void playUntilCaught() {
        loadGame();
        store_->setInt("BestScore", 40);
        clearEnemies();
        press();
        release();
        step(2 * 60);  // score 3
        far_ = spawnEnemy({25, 0, 25});
        catcher_ = spawnEnemy({0, 0, 4.5f});  // reaches the player a little after 3 s
        for (int i = 0; i < 120 && player().activeSelf(); ++i) step();
        ASSERT_FALSE(player().activeSelf()) << "the enemy should have reached the player";
    }
    engine::Ref<engine::GameObject> far_, catcher_;
};

TEST_F(GameOverTest, EnemyReachingThePlayerEndsTheGame) {
    playUntilCaught();
    int scoreAtEnd = score().score;
    EXPECT_EQ(scoreAtEnd, 4);
    EXPECT_EQ(store_->getInt("BestScore", -1), scoreAtEnd);
    EXPECT_FALSE(controller().enabled());
    EXPECT_FALSE(score().enabled());
    for (engine::GameObject* o : enemies()) EXPECT_FALSE(o->getComponent<game::Enemy>()->enabled());
    EXPECT_FALSE(anyObject("Pad")->activeSelf());
    EXPECT_FALSE(anyObject("FireButton")->activeSelf());
    EXPECT_FALSE(joyStick().clicked);

    // The enemy that touched exploded; the far one stands still; the score has stopped.
    EXPECT_FALSE(catcher_->getComponent<engine::BoxCollider>()->enabled());
    Vec3 farAt = far_->transform().position();
    engine::GameObject& panel = object("GameOverPanel");
    // The player's death is seen first: the panel waits, then slides in.
    step(28);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().y, 500) << "the panel waits for the death";
    step(17);
    float midway = panel.transform().localPosition().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 500);
    step(16);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().y, 0);
    step(3 * 60);
    EXPECT_EQ(far_->transform().position(), farAt);
    EXPECT_EQ(score().score, scoreAtEnd);
    EXPECT_EQ(text("ScoreText"), "Score : " + std::to_string(scoreAtEnd));
}

TEST_F(GameOverTest, AContinueBeforeThePanelSlidesInKeepsItHidden) {
    playUntilCaught();
    engine::GameObject& panel = object("GameOverPanel");
    step(10);  // the panel is still waiting for the death to be seen
    anyObject("GameController")->getComponent<game::GameController>()->startAgainBeforGameOver();
    step(2 * 60);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().y, 500)
        << "the waiting slide-in was cancelled by the continue";
}

TEST_F(GameOverTest, ResumeRestoresEverythingAndScoresAPointAtOnce) {
    playUntilCaught();
    int scoreAtEnd = score().score;
    Vec3 farAt = far_->transform().position();
    int bullets = gun().bulletAmmont;
    step(40);

    auto& c = *anyObject("GameController")->getComponent<game::GameController>();
    c.startAgainBeforGameOver();
    step();
    EXPECT_EQ(score().score, scoreAtEnd + 1);
    EXPECT_TRUE(c.enabled());
    EXPECT_TRUE(score().enabled());
    EXPECT_TRUE(player().activeSelf());
    // The player's body took the touch: the skin it wears is seen again.
    ASSERT_NE(anyObject("Skin"), nullptr);
    EXPECT_TRUE(anyObject("Skin")->activeInHierarchy());
    EXPECT_TRUE(anyObject("Pad")->activeSelf());
    EXPECT_TRUE(anyObject("FireButton")->activeSelf());
    EXPECT_EQ(gun().bulletAmmont, bullets);
    EXPECT_TRUE(far_->getComponent<game::Enemy>()->enabled());
    step(30);
    EXPECT_FLOAT_EQ(object("GameOverPanel").transform().localPosition().y, 500);
    EXPECT_LT(engine::distance(far_->transform().position(), Vec3{}),
              engine::distance(farAt, Vec3{}));
    step(30);
    EXPECT_EQ(score().score, scoreAtEnd + 2);

    // The first press after the resume moves the pad again and leaves the score keeper be.
    press({500, 400});
    EXPECT_EQ(anyObject("Pad")->transform().position(), (Vec3{500, 400, 0}));
    EXPECT_EQ(score().score, scoreAtEnd + 2);
}

TEST_F(GameOverTest, ResumeOnAMultipleOfTenLevelsUpAtOnce) {
    playUntilCaught();
    score().score = 19;
    std::size_t before = enemies().size();
    anyObject("GameController")->getComponent<game::GameController>()->startAgainBeforGameOver();
    step();
    EXPECT_EQ(score().score, 20);
    // The first level-up of this game: a wave of 2 (2 + 0.5 truncated).
    EXPECT_EQ(enemies().size(), before + 2);
    EXPECT_NEAR(controller().enemiesSpeed, 3.1f, 1e-5);
}

TEST_F(GameSceneTest, GameOverWithoutAnyPressLeavesThePadAtRest) {
    loadGame();
    engine::GameObject& pad = object("Pad");
    Vec3 rest = pad.transform().position();
    controller().gameOver();
    step();
    EXPECT_EQ(anyObject("Pad")->transform().position(), rest);
    EXPECT_EQ(store_->getInt("BestScore", -1), 0);
    anyObject("GameController")->getComponent<game::GameController>()->startAgainBeforGameOver();
    step();
    EXPECT_EQ(object("Pad").transform().position(), rest);
}

}  // namespace
}  // namespace gameplay_test
