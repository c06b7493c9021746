/*
 * These tests run the real "Game" scene through the shared fixture and check what the controller
 * sets up: enemy waves, the bullets they grant, the spawn area and the player's skin. loadGame has
 * already run one frame by the time it returns, so the first wave has been placed, has chased for
 * one step and has been counted into the gun. Tests that need exact positions or a known number of
 * enemies clear that wave and call initEnemies themselves. The preferences store outlives each
 * loadGame, which is how a stored skin index reaches the next scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/scene_components.h"
#include "game/scenes/game_scene.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

using engine::Vec3;
using game::game_scene::kArenaSize;
using game::game_scene::kPlayerScale;

// Several seeds are tried because placement is random, and the limits must hold for each of them.
TEST_F(GameSceneTest, FirstWaveHasEightEnemiesOnTheFloorAwayFromThePlayerAndThirteenBullets) {
    for (std::uint64_t seed : {1u, 2u, 3u, 77u}) {
        SCOPED_TRACE(seed);
        loadGame(seed);
        auto wave = enemies();
        ASSERT_EQ(wave.size(), 8u);
        Vec3 playerAtStart{0, 0, 0};
        for (engine::GameObject* enemy : wave) {
            Vec3 p = enemy->transform().position();
            // One frame of chasing has run since the wave was placed at height 0.
            EXPECT_NEAR(p.y, 0, 1e-6);
            // The wave is placed farther than 30 away, then walks for one frame at speed 3, which
            // covers 3/60 = 0.05. The limit is therefore 29.95.
            EXPECT_GT(engine::distance(p, playerAtStart), 30 - 3.0f / 60);
            EXPECT_LE(std::abs(p.x), controller().guidX);
            EXPECT_LE(std::abs(p.z), controller().guidZ);
        }
        // The gun's start step runs before the controller's: 8 + 5.
        EXPECT_EQ(gun().bulletAmmont, 13);
        EXPECT_EQ(text("BulletText"), "13");
        EXPECT_FLOAT_EQ(controller().guidX, (kArenaSize - kPlayerScale) * 0.5f);
        EXPECT_FLOAT_EQ(controller().guidZ, (kArenaSize - kPlayerScale) * 0.5f);
        EXPECT_FLOAT_EQ(controller().safeMArginPlayer, 30);
        EXPECT_FLOAT_EQ(controller().enemiesSpeed, 3);
    }
}

TEST_F(GameSceneTest, FirstWaveIsPlacedAtHeightZeroBeforeAnyChasing) {
    loadGame(5);
    clearEnemies();
    // No frame runs after this call, so heights compare as exactly 0 and the distance limit needs
    // no allowance for chasing.
    controller().initEnemies(8, -1);
    for (engine::GameObject* enemy : enemies()) {
        EXPECT_EQ(enemy->transform().position().y, 0);
        EXPECT_GT(engine::distance(enemy->transform().position(), player().transform().position()),
                  30);
    }
}

TEST_F(GameSceneTest, WaveOfOneKindOrOfRandomKinds) {
    loadGame(9);
    clearEnemies();
    step();
    controller().initEnemies(6, 1);
    std::set<std::string> names;
    for (engine::GameObject* o : enemies()) names.insert(o->name());
    // The set folds equal names together, so a single entry means that all six enemies are of the
    // requested kind.
    EXPECT_EQ(names, std::set<std::string>{"Enemy1"});

    clearEnemies();
    step();
    // With -1 each enemy's kind is drawn at random. Sixty draws leave room for every kind to turn
    // up, and the check needs each kind to have its own name.
    controller().initEnemies(60, -1);
    names.clear();
    for (engine::GameObject* o : enemies()) names.insert(o->name());
    EXPECT_EQ(enemies().size(), 60u);
    EXPECT_EQ(names.size(), controller().enemiesPrefabs.size());
}

TEST_F(GameSceneTest, EveryWaveGrantsOneBulletPerEnemyPlusFive) {
    loadGame();
    struct Case {
        int wave;
        int granted;
    };
    // The grant is measured as a difference because bullets add up over the calls. An empty wave
    // still brings the fixed 5, and a wave of 10 brings 10 + 5 = 15.
    for (Case c : {Case{0, 5}, Case{2, 7}, Case{10, 15}}) {
        int before = gun().bulletAmmont;
        controller().initEnemies(c.wave, -1);
        EXPECT_EQ(gun().bulletAmmont - before, c.granted) << c.wave;
        EXPECT_EQ(text("BulletText"), std::to_string(gun().bulletAmmont));
    }
}

TEST_F(GameSceneTest, UnknownEnemyTypeIsRefusedWithAClearError) {
    loadGame();
    // The index 7 has to lie past the end of enemiesPrefabs, so a scene with eight or more kinds
    // needs a larger number here.
    EXPECT_THROW(controller().initEnemies(1, 7), std::out_of_range);
}

TEST_F(GameSceneTest, SpawnAreaWithoutAFarEnoughPointFallsBackToTheFarthestCorner) {
    loadGame();
    clearEnemies();
    step();
    struct Case {
        float guidX, guidZ;
        Vec3 player;
        Vec3 corner;
    };
    // A half-width of exactly 30 around the player at the origin has no point farther than 30:
    // the candidates at exactly 30 are drawn again like every other.
    const Case cases[] = {
        {30, 0, {0, 0, 0}, {30, 0, 0}},
        {9.5f, 9.5f, {0, 0, 0}, {9.5f, 0, 9.5f}},
        {9.5f, 9.5f, {2, 0, 3}, {-9.5f, 0, -9.5f}},
        {9.5f, 9.5f, {-2, 0, 3}, {9.5f, 0, -9.5f}},
    };
    // With half-widths of 9.5 even a corner is only about 13.4 from the origin, so the draws
    // cannot succeed. The fallback takes the signs opposite to the player's: a player at (2, 0, 3)
    // gives (-9.5, 0, -9.5). At the origin all corners tie and the positive one is expected.
    for (const Case& c : cases) {
        clearEnemies();
        step();
        // The log is emptied for each case so that the count below covers one fallback only.
        log_.clear();
        controller().guidX = c.guidX;
        controller().guidZ = c.guidZ;
        player().transform().setPosition(c.player);
        controller().initEnemies(1, 0);
        auto spawned = enemies();
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0]->transform().position(), c.corner);
        EXPECT_EQ(logLinesContaining("no spawn point farther than 30 from the player after 10000 "
                                     "draws; spawning at the farthest corner of the arena"),
                  1);
    }
}

TEST_F(GameSceneTest, SkinFromStoredIndexIsWornInThePlaceholdersPlace) {
    struct Case {
        std::optional<int> stored;
        int worn;
    };
    for (Case c : {Case{std::nullopt, 0}, Case{3, 3}, Case{5, 5}, Case{99, 0}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        if (c.stored) {
            store_->setInt("SkinId", *c.stored);
        } else {
            store_->deleteKey("SkinId");
        }
        log_.clear();
        loadGame(3, true);
        // anyObject also finds inactive objects, so a null result means the placeholder is gone
        // and not merely hidden.
        EXPECT_EQ(anyObject("SkinTemp"), nullptr);
        engine::GameObject* skin = anyObject("Skin");
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->tag(), "Skin");
        ASSERT_NE(skin->transform().parent(), nullptr);
        EXPECT_EQ(&skin->transform().parent()->gameObject(), &player());
        EXPECT_EQ(skin->transform().localPosition(), Vec3{});
        EXPECT_EQ(skin->transform().localScale(), (Vec3{1, 1, 1}));

        engine::GameObject& expected =
            e().instantiate(game::GameController::skinTemplatePath(c.worn), {200, 0, 200});
        EXPECT_TRUE(skin->getComponent<engine::MeshRenderer>()->mesh() ==
                    expected.getComponent<engine::MeshRenderer>()->mesh());
        // Only the stored 99 expects the message. A missing key also ends at skin 0, but silently.
        EXPECT_EQ(logLinesContaining("no skin template"), c.worn == 0 && c.stored ? 1 : 0);
    }
}

TEST_F(GameSceneTest, SceneHoldsTheNamedObjectsAndTemplates) {
    loadGame();
    for (const char* name :
         {"GameController", "Player", "Ground", "MainCamera", "JoyStick", "Pad", "Handle",
          "FireButton", "BulletText", "ScoreText", "GameOverPanel", "Canvas", "gun"}) {
        // find returns active objects only, so each of these names must be active as well as
        // present, including the game-over panel that waits off screen.
        EXPECT_NE(e().find(name), nullptr) << name;
    }
    EXPECT_EQ(e().findAllWithTag("Wall").size(), 4u);
    EXPECT_EQ(object("Player").tag(), "Player");
    EXPECT_FALSE(score().enabled());
    EXPECT_GE(game::templates::skinTemplateCount(), 6);
    EXPECT_GE(controller().enemiesPrefabs.size(), 3u);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(e().hasTemplate("Prefabs/Players/Player" + std::to_string(i)));
    EXPECT_FLOAT_EQ(object("GameOverPanel").transform().localPosition().y, 500);
}

}  // namespace
}  // namespace gameplay_test
