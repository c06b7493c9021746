/*
 * Lets a bot play the real game scenes on an engine with a fixed seed and checks the result it
 * reports. Each run needs a new engine, then the game systems and scenes, and then the bot with a
 * limit in game seconds. The tests compare repeated runs, look for errors in the log and check the
 * JSON line of the command.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "bot.h"
#include "game_fixture.h"

namespace gameplay_test {
namespace {

class BotTest : public GameSceneTest {
  protected:
    // The old engine is released first; assigning directly would build the new one while the old
    // still existed.
    pondrel::BotResult play(std::uint64_t seed, double seconds) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(seed);
        game::installGameSystems(*engine_);
        game::registerScenes(*engine_);
        return pondrel::runBot(*engine_, {seconds});
    }
};

TEST_F(BotTest, SeededRunRepeatsExactly) {
    pondrel::BotResult a = play(21, 45);
    pondrel::BotResult b = play(21, 45);
    engine::Json ja = a.toJson(), jb = b.toJson();
    // Wall time is real time and differs between runs, so it is levelled before the comparison;
    // every other field must match.
    ja.set("wallSeconds", 0);
    jb.set("wallSeconds", 0);
    EXPECT_EQ(ja.dump(), jb.dump());
    // Without these checks, two runs in which nothing happened would count as equal.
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
        // A run ends early just by game over; the small tolerance allows for rounding in the
        // summed time.
        EXPECT_TRUE(r.gameOver || r.gameSeconds >= 120 - 1e-3) << r.toJson().dump();
        // Game time advances in steps of 1/60 second, whatever the real speed.
        EXPECT_EQ(r.frames, std::llround(r.gameSeconds * 60));
        // The integer division asks for one more wave per ten points: a score of 25 needs at least
        // 1 + 2 = 3.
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
    // find gives the first newline, so it being the last character means there is exactly one.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    engine::Json j = engine::Json::parse(text);
    for (const char* key : {"score", "wavesSpawned", "enemiesDestroyed", "bulletsFired", "frames",
                            "gameSeconds", "wallSeconds", "gameOver", "seed"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    EXPECT_EQ(j.at("seed").asInt(), 3);
    // 300 frames also means that this seed survives the full five seconds.
    EXPECT_EQ(j.at("frames").asInt(), 5 * 60);
}

}  // namespace
}  // namespace gameplay_test
