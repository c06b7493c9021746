/*
 * Plays whole games with an automatic player on a freshly built engine and checks what the
 * returned result says about them. The tests based on `play` replace the fixture's engine, install
 * the game systems, register the scenes and then hand the engine to `runBot`; the command test
 * does the same steps itself and reads the printed line instead. The checks cover repeatability
 * for a seed, bounds that tie score, waves, frames and shots together, and the optional per-second
 * samples. Frame counts are compared at 60 to the game second throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "bot.h"
#include "game/scenes/game_scene.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

class BotTest : public GameSceneTest {
  protected:
    pondrel::BotResult play(std::uint64_t seed, double seconds) {
        pondrel::BotOptions options;
        options.seconds = seconds;
        return play(seed, options);
    }
    // Resets before building, so the old engine is destroyed first and two engines never live side
    // by side here. Systems and scenes belong to an engine, so both are installed again on each
    // call, which lets one test play several independent games.
    pondrel::BotResult play(std::uint64_t seed, const pondrel::BotOptions& options) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(seed);
        game::installGameSystems(*engine_);
        game::registerScenes(*engine_);
        return pondrel::runBot(*engine_, options);
    }
};

TEST_F(BotTest, SeededRunRepeatsExactly) {
    pondrel::BotResult a = play(21, 45);
    pondrel::BotResult b = play(21, 45);
    engine::Json ja = a.toJson(), jb = b.toJson();
    // Wall time is real time and differs between runs, so it is levelled before the dumps are
    // compared; every other dumped field must match.
    ja.set("wallSeconds", 0);
    jb.set("wallSeconds", 0);
    EXPECT_EQ(ja.dump(), jb.dump());
    EXPECT_GT(a.bulletsFired, 0);
    EXPECT_GT(a.frames, 0);
}

TEST_F(BotTest, PlaysTwoMinutesOfGameTimeWithoutErrors) {
    for (std::uint64_t seed : {4u, 8u, 15u, 16u}) {
        SCOPED_TRACE(seed);
        log_.clear();
        pondrel::BotResult r = play(seed, 120);
        for (const auto& line : log_) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
        EXPECT_TRUE(r.gameOver || r.gameSeconds >= 120 - 1e-3) << r.toJson().dump();
        // Game seconds are a floating sum, so the product is rounded before the compare: a full
        // run of 120 seconds gives 7200 frames.
        EXPECT_EQ(r.frames, std::llround(r.gameSeconds * 60));
        // One wave at the start and one more for every ten points: a score of 25 needs at least 1
        // + 2 = 3 waves.
        EXPECT_GE(r.wavesSpawned, 1 + r.score / 10);
        EXPECT_GT(r.enemiesDestroyed, 0);
        EXPECT_GE(r.bulletsFired, r.enemiesDestroyed);
        std::cout << "bot: " << r.toJson().dump() << "\n";
    }
}

TEST_F(BotTest, CommandPrintsOneJsonLineWithEveryField) {
    engine_ = std::make_unique<engine::Engine>(3);
    game::installGameSystems(*engine_);
    game::registerScenes(*engine_);
    std::ostringstream out;
    EXPECT_EQ(pondrel::runBotCommand(*engine_, {5}, out), 0);
    std::string text = out.str();
    ASSERT_FALSE(text.empty());
    // The first newline being the last character proves both that the line is ended and that there
    // is only one.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    engine::Json j = engine::Json::parse(text);
    for (const char* key : {"score", "wavesSpawned", "enemiesDestroyed", "bulletsFired", "frames",
                            "gameSeconds", "wallSeconds", "gameOver", "seed"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    EXPECT_EQ(j.at("seed").asInt(), 3);
    EXPECT_EQ(j.at("frames").asInt(), 5 * 60);
    EXPECT_FALSE(j.contains("series"));
}

TEST_F(BotTest, StatsGiveASampleEachSecondAndWhereThePlayerWasCaught) {
    pondrel::BotOptions options;
    options.seconds = 300;  // long enough for the bot to be caught
    options.stats = true;
    pondrel::BotResult r = play(2, options);
    ASSERT_TRUE(r.gameOver);
    // Integer division drops the unfinished last second: a game caught after 130 frames has 2
    // samples.
    ASSERT_EQ(static_cast<std::int64_t>(r.series.size()), r.frames / 60);
    for (std::size_t i = 0; i < r.series.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.series[i].time, static_cast<double>(i + 1), 1e-3);
        EXPECT_GE(r.series[i].bulletsLeft, 0);
        if (i > 0) {
            EXPECT_GE(r.series[i].score, r.series[i - 1].score);
        }
    }
    EXPECT_GT(r.series.back().enemiesAlive, 0);
    // The last sample is less than a second older than the end, so the score can have grown by one
    // point at most.
    EXPECT_LE(r.score - r.series.back().score, 1);
    float half = game::game_scene::kArenaSize / 2;
    EXPECT_LE(std::abs(r.caughtX), half);
    EXPECT_LE(std::abs(r.caughtZ), half);
    EXPECT_TRUE(r.caughtX != 0 || r.caughtZ != 0);
    engine::Json j = r.toJson();
    EXPECT_EQ(j.at("series").size(), r.series.size());
    EXPECT_EQ(j.at("caught").size(), 2u);
    EXPECT_EQ(j.at("series")[0].at("t").asDouble(), r.series[0].time);
}

TEST_F(BotTest, ALowerSkillPlaysItsOwnRepeatableGame) {
    pondrel::BotOptions options;
    options.seconds = 40;
    pondrel::BotResult best = play(21, options);
    options.skill = 0;
    pondrel::BotResult worst = play(21, options);
    pondrel::BotResult again = play(21, options);
    EXPECT_EQ(worst.frames, again.frames);
    EXPECT_EQ(worst.bulletsFired, again.bulletsFired);
    EXPECT_EQ(worst.score, again.score);
    EXPECT_DOUBLE_EQ(worst.skill, 0);
    // Compared as a pair, so the games count as different when either number differs; one of them
    // may agree by chance.
    EXPECT_NE(std::make_pair(worst.frames, worst.bulletsFired),
              std::make_pair(best.frames, best.bulletsFired));
}

}  // namespace
}  // namespace gameplay_test
