// Replays through the real program: a recorded bot game and a recorded driver game play back
// to the same score and state digests; a changed input, a cut file, another format version and
// other settings are each refused with their own exit status and message.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/json.h"
#include "engine/data/line_file.h"
#include "run_process.h"
#include "tests/support/temp_folder.h"

using engine::Json;
using testing_support::runProcess;

namespace {

class ReplayTest : public testing::Test {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-replay-test"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    /// Records a bot game of `seconds` into `file`; returns the bot's result line.
    Json recordBot(const std::string& file, int seed, double seconds) {
        auto r = runProcess(
            {PONDREL_BINARY, "--headless", "--bot", "--seed", std::to_string(seed), "--seconds",
             std::to_string(seconds), "--data-dir", path("data"), "--record", file},
            "");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Json::parse(r.out);
    }

    struct Played {
        int exitCode;
        Json result;
        std::string err;
    };
    Played replay(const std::string& file) {
        auto r = runProcess({PONDREL_BINARY, "--headless", "--replay", file}, "");
        Played p{r.exitCode, Json(), r.err};
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
        p.result = Json::parse(r.out);
        return p;
    }

    static std::vector<std::string> lines(const std::string& file) {
        return engine::readLineFile(file).lines;
    }
    static void writePlain(const std::string& file, const std::vector<std::string>& lines,
                           bool lastNewline = true) {
        std::ofstream out(file, std::ios::binary);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out << lines[i];
            if (i + 1 < lines.size() || lastNewline) out << "\n";
        }
    }

    std::filesystem::path dir_;
};

TEST_F(ReplayTest, RecordedBotGamePlaysBackToTheSameScoreAndDigests) {
    const std::string file = path("bot.replay");
    Json bot = recordBot(file, 2, 40);
    Played p = replay(file);
    ASSERT_EQ(p.exitCode, 0) << p.err << p.result.dump();
    EXPECT_EQ(p.result.at("result").asString(), "matched");
    EXPECT_EQ(p.result.at("score").asInt(), bot.at("score").asInt());
    EXPECT_EQ(p.result.at("frames").asInt(), bot.at("frames").asInt());
    EXPECT_EQ(p.result.at("checks").asInt(), bot.at("frames").asInt() / 60);
    EXPECT_TRUE(p.result.at("partedAt").isNull());
    // Compressed: the header names the run, and a game of half a minute stays small.
    std::vector<std::string> all = lines(file);
    Json header = Json::parse(all.front());
    EXPECT_EQ(header.at("pondrelReplay").asInt(), 1);
    EXPECT_EQ(header.at("seed").asInt(), 2);
    EXPECT_EQ(header.at("mode").asString(), "bot");
    EXPECT_EQ(header.at("dataHash").asString().size(), 64u);
    EXPECT_LT(std::filesystem::file_size(file), 40'000u);
}

TEST_F(ReplayTest, RecordedDriverGamePlaysBackWithItsClicksKeysPointersAndPrefs) {
    const std::string file = path("driver.replay");
    const std::string script = R"({"cmd":"advance","seconds":4}
{"id":1,"cmd":"click","name":"PrivacyAcceptButton"}
{"cmd":"advance","seconds":1}
{"cmd":"prefs","set":"Heart","int":2}
{"cmd":"click","name":"PlayButton"}
{"cmd":"advance","seconds":2}
{"cmd":"pointer","phase":"down","x":230,"y":210}
{"cmd":"pointer","phase":"drag","x":300,"y":250}
{"cmd":"advance","seconds":3}
{"cmd":"click","name":"FireButton"}
{"cmd":"key","key":"D","phase":"down"}
{"cmd":"advance","seconds":2}
{"cmd":"key","key":"D","phase":"up"}
{"cmd":"pointer","phase":"up","x":300,"y":250}
{"cmd":"click","name":"NoSuchButton"}
{"cmd":"advance","seconds":25.5}
{"cmd":"objects","name":"ScoreText"}
)";
    auto r = runProcess({PONDREL_BINARY, "--headless", "--automation", "--seed", "5", "--data-dir",
                         path("data"), "--record", file},
                        script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The score as the HUD shows it at the end ("Score : 9").
    std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    std::string shown = Json::parse(last).at("objects")[0].at("text").asString();
    int score = std::stoi(shown.substr(shown.find(':') + 1));
    Played p = replay(file);
    ASSERT_EQ(p.exitCode, 0) << p.err << p.result.dump();
    EXPECT_EQ(p.result.at("score").asInt(), score);
    EXPECT_GT(score, 0);
    EXPECT_EQ(p.result.at("frames").asInt(), 60 * 37 + 30);
    EXPECT_EQ(p.result.at("checks").asInt(), 37);
    // The driver's own requests are kept as sent, without their ids; reads are left out.
    std::string text;
    for (const auto& l : lines(file)) text += l + "\n";
    EXPECT_NE(text.find(R"({"f":240,"cmd":{"cmd":"click","name":"PrivacyAcceptButton"}})"),
              std::string::npos)
        << text.substr(0, 2000);
    EXPECT_NE(text.find(R"("key":"D","down":true)"), std::string::npos);

    // A second game in the same data folder starts with the privacy policy accepted: the
    // replay carries the stored preferences, so the play button is reached at once again.
    const std::string again = path("again.replay");
    r = runProcess({PONDREL_BINARY, "--headless", "--automation", "--seed", "6", "--data-dir",
                    path("data"), "--record", again},
                   R"({"cmd":"advance","seconds":4}
{"cmd":"click","name":"PlayButton"}
{"cmd":"advance","seconds":6}
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.out.find(R"("clicked":true)"), std::string::npos) << r.out;
    Json header = Json::parse(lines(again).front());
    EXPECT_EQ(header.at("prefs").at("Heart").at("value").asInt(), 2) << header.dump();
    p = replay(again);
    EXPECT_EQ(p.exitCode, 0) << p.err << p.result.dump();
    EXPECT_EQ(p.result.at("frames").asInt(), 600);
    EXPECT_EQ(text.find(R"("cmd":"objects")"), std::string::npos);
    EXPECT_EQ(text.find(R"("cmd":"advance")"), std::string::npos);
}

TEST_F(ReplayTest, APurchaseInAFolderWhoseStoreHasAnAccountPlaysBackToTheSameWallet) {
    // Two games in one data folder each buy a pack: the second one's order number and credit
    // come from the store's account and the stored orders, which its replay carries.
    const std::string buy = R"({"cmd":"advance","seconds":4}
{"cmd":"click","name":"PrivacyAcceptButton"}
{"cmd":"advance","seconds":1}
{"cmd":"click","name":"ShopButton"}
{"cmd":"advance","seconds":1}
{"cmd":"click","name":"BuyCoinItem2"}
{"cmd":"advance","seconds":1}
{"cmd":"billing","approve":true}
{"cmd":"advance","seconds":2}
)";
    for (const char* name : {"first.replay", "second.replay"}) {
        SCOPED_TRACE(name);
        auto r = runProcess({PONDREL_BINARY, "--headless", "--automation", "--seed", "3",
                             "--data-dir", path("data"), "--record", path(name)},
                            buy);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Played p = replay(path(name));
        EXPECT_EQ(p.exitCode, 0) << p.err << p.result.dump();
    }
    // The second game's header carries the account the first one left: the order after the
    // one already credited.
    Json header = Json::parse(lines(path("second.replay")).front());
    Json credited = Json::parse(header.at("prefs").at("CreditedOrders").at("value").asString());
    ASSERT_EQ(credited.size(), 1u) << header.dump();
    const std::string first = credited[0].asString();
    ASSERT_EQ(first.rfind("SIM.", 0), 0u) << first;
    Json account = Json::parse(header.at("store").asString());
    EXPECT_EQ(account.at("nextOrder").asInt(), std::stoll(first.substr(4)) + 1) << header.dump();
    // Without the account the store opens a fresh one, whose order numbers never meet those
    // the ledger holds: the purchase is credited all the same and the replay still matches.
    std::vector<std::string> all = lines(path("second.replay"));
    header.set("store", Json());
    all[0] = header.dump();
    writePlain(path("no-store.replay"), all);
    Played p = replay(path("no-store.replay"));
    EXPECT_EQ(p.exitCode, 0) << p.err << p.result.dump();
}

TEST_F(ReplayTest, OneChangedInputIsRefusedAtTheFirstDigestAfterIt) {
    const std::string file = path("bot.replay");
    recordBot(file, 3, 30);
    std::vector<std::string> all = lines(file);
    // Turn the bot's steering round at frame 600 (drag to the other side of its press).
    bool changed = false;
    double pressX = 0;
    for (auto& l : all) {
        Json j = Json::parse(l);
        const Json* q = j.find("queue");
        if (!q) continue;
        if ((*q)[0].asString() == "down" && (*q)[1].asInt() == 0) pressX = (*q)[2].asDouble();
        if (j.at("f").asInt() == 600 && (*q)[0].asString() == "drag") {
            double x = (*q)[2].asDouble();
            Json turned = Json(Json::Array{Json("drag"), Json(0), Json(2 * pressX - x), (*q)[3]});
            Json out = Json::object();
            out.set("f", 600);
            out.set("queue", turned);
            l = out.dump();
            changed = true;
        }
    }
    ASSERT_TRUE(changed);
    const std::string edited = path("edited.replay");
    writePlain(edited, all);
    Played p = replay(edited);
    EXPECT_EQ(p.exitCode, 1) << p.err;
    EXPECT_EQ(p.result.at("result").asString(), "parted");
    EXPECT_EQ(p.result.at("partedAt").asInt(), 660);
    std::string differs = p.result.at("differs").dump();
    EXPECT_NE(differs.find("player"), std::string::npos) << differs;
    EXPECT_NE(p.err.find("parted from the replay at frame 660"), std::string::npos) << p.err;
    // The same file unchanged, written plain, still plays back.
    writePlain(edited, lines(file));
    EXPECT_EQ(replay(edited).exitCode, 0);
}

TEST_F(ReplayTest, FilesItCannotPlayAreRefusedWithStatus2AndTheirReason) {
    const std::string file = path("bot.replay");
    recordBot(file, 4, 8);
    const std::vector<std::string> all = lines(file);
    auto withHeader = [&](const std::string& key, Json value) {
        std::vector<std::string> copy = all;
        Json h = Json::parse(copy[0]);
        h.set(key, std::move(value));
        copy[0] = h.dump();
        return copy;
    };
    auto firstLines = [&](std::size_t n) {
        return std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(n));
    };
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool lastNewline;
        const char* error;
    };
    std::string cut = all[5].substr(0, all[5].size() / 2);
    std::vector<std::string> cutLine = firstLines(5);
    cutLine.push_back(cut);
    std::vector<std::string> badLine = all;
    badLine[3] = "{\"f\":3,\"fly\":true}";
    const Case cases[] = {
        {"cut in a line", cutLine, false, "line 6: the file is cut short"},
        {"cut between lines", firstLines(20), true, "cut short after line 20 (no end line)"},
        {"another format version", withHeader("pondrelReplay", Json(2)), true,
         "a replay of format version 2; this build reads version 1"},
        {"other settings", withHeader("dataHash", Json(std::string(64, '0'))), true,
         "recorded with other settings or string tables (data hash 000000000000"},
        {"not a replay", {"{\"hello\":1}"}, true, "line 1: not a Pondrel replay"},
        {"an unknown line", badLine, true, "line 4: neither an input, a state nor an end line"},
        {"empty", {}, false, "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = path("bad.replay");
        writePlain(bad, c.lines, c.lastNewline);
        Played p = replay(bad);
        EXPECT_EQ(p.exitCode, 2) << p.result.dump();
        EXPECT_EQ(p.result.at("result").asString(), "unreadable");
        EXPECT_NE(p.result.at("error").asString().find(c.error), std::string::npos)
            << p.result.at("error").asString();
        EXPECT_NE(p.err.find(c.error), std::string::npos) << p.err;
    }
    // A compressed file cut short: the stream ends early.
    auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size / 2);
    Played p = replay(file);
    EXPECT_EQ(p.exitCode, 2) << p.result.dump();
    EXPECT_NE(p.result.at("error").asString().find("cut short"), std::string::npos)
        << p.result.at("error").asString();
    Played missing = replay(path("none.replay"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

}  // namespace
