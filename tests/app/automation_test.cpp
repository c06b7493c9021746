/*
 * Checks AutomationDriver by giving it request lines as text and reading the JSON answers. Tests
 * go through ask(), which passes one line to handleLine(), or call run(), which reads a stream
 * until a quit request or the end of the input. The fixture builds a small scene and a preferences
 * store in a temporary folder, and the driver works on both, so a test can compare an answer with
 * the engine's clock or with the store itself. Requests within one test share that state: frames
 * add up and stored keys remain.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <sstream>
#include <vector>

#include "automation_driver.h"
#include "engine/core/log.h"
#include "engine/core/text_target.h"
#include "engine/data/json.h"
#include "engine/prefs/preferences_store.h"
#include "prefs_commands.h"

using engine::Json;
using pondrel::AutomationDriver;

namespace {

// A component that is also a TextTarget, so the driver has a text to report for the object that
// carries it; the objects test expects its type name and its initial text back.
class Label : public engine::Behaviour, public engine::TextTarget {
  public:
    const std::string& text() const override { return text_; }
    void setText(std::string t) override { text_ = std::move(t); }

  private:
    std::string text_ = "13";
};

class AutomationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("pondrel-automation-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that never reached TearDown() may have left; old keys would
        // break checks such as hasKey("k") being false.
        std::filesystem::remove_all(dir_);
        store_ = engine::PreferencesStore::open(dir_ / "prefs.sqlite");
        // The callback runs when "Game" is loaded, so a load request builds the same four objects
        // again: three active ones and Hidden.
        engine_.registerScene("Game", [](engine::Engine& e) {
            auto& canvas = e.createObject("Canvas");
            auto& label = e.createObject("BulletText", &canvas.transform());
            label.addComponent<Label>();
            auto& hidden = e.createObject("Hidden");
            hidden.setActive(false);
            e.createObject("E1").setTag("Enemy");
        });
        engine_.loadScene("Game");
        pondrel::registerPrefsCommand(driver_, *store_);
    }
    void TearDown() override {
        // Closes the store before its folder goes, since the database file lies inside it.
        store_.reset();
        std::filesystem::remove_all(dir_);
        engine::Log::setStderrEnabled(true);
    }
    // Leaves "ok" unchecked, so that tests of refused requests can use it as well.
    Json ask(const std::string& line) { return Json::parse(driver_.handleLine(line)); }

    std::filesystem::path dir_;
    std::unique_ptr<engine::PreferencesStore> store_;
    // Must stay above driver_: members are constructed in the order they are declared, and the
    // driver is built from the engine.
    engine::Engine engine_{5};
    AutomationDriver driver_{engine_};
};

// Three frames and then 0.1 s at 60 frames a second, which is 6 more, make frame 9 and a time of 9
// / 60 = 0.15 s. The state request reports the count without moving it.
TEST_F(AutomationTest, StepAndAdvanceCountFramesOnTheGameClock) {
    Json a = ask(R"({"id":1,"cmd":"step","frames":3})");
    EXPECT_EQ(a.at("id").asInt(), 1);
    EXPECT_TRUE(a.at("ok").asBool());
    EXPECT_EQ(a.at("frame").asInt(), 3);
    EXPECT_EQ(a.at("scene").asString(), "Game");
    Json b = ask(R"({"cmd":"advance","seconds":0.1})");
    EXPECT_EQ(b.at("frame").asInt(), 9) << "0.1 s is 6 frames";
    EXPECT_NEAR(b.at("time").asDouble(), 9.0 / 60, 1e-5);
    Json c = ask(R"({"id":"x","cmd":"state"})");
    EXPECT_EQ(c.at("id").asString(), "x");
    EXPECT_EQ(c.at("frame").asInt(), 9);
    EXPECT_DOUBLE_EQ(c.at("timeScale").asDouble(), 1.0);
}

TEST_F(AutomationTest, BadRequestsAreRefusedWithTheProblemNamedAndChangeNothing) {
    struct Case {
        const char* line;
        const char* errorPart;
    };
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {"[1,2]", "must be a JSON object"},
        {R"({"frames":1})", "missing argument 'cmd'"},
        {R"({"cmd":5})", "'cmd' must be a string"},
        {R"({"cmd":"fly"})", "unknown command 'fly'"},
        {R"({"cmd":"step"})", "missing argument 'frames'"},
        {R"({"cmd":"step","frames":-1})", "'frames' must be at least 0"},
        {R"({"cmd":"step","frames":1.5})", "'frames' must be an integer"},
        {R"({"cmd":"advance","seconds":"2"})", "'seconds' must be a number"},
        {R"({"cmd":"load","scene":"Nowhere"})", "unknown scene 'Nowhere'"},
        {R"({"cmd":"objects","name":3})", "'name' must be a string"},
        {R"({"cmd":"objects","includeInactive":"yes"})", "'includeInactive' must be a boolean"},
        {R"({"cmd":"prefs"})", "exactly one of"},
        {R"({"cmd":"prefs","set":"k"})", "one of 'int' or 'string'"},
        {R"({"cmd":"prefs","set":"k","int":99999999999})", "out of range"},
        {R"({"cmd":"screenshot","path":"/tmp/x.png"})", "not available"},
    };
    for (const auto& c : cases) {
        Json a = ask(c.line);
        EXPECT_FALSE(a.at("ok").asBool()) << c.line;
        EXPECT_NE(a.at("error").asString().find(c.errorPart), std::string::npos)
            << c.line << " -> " << a.at("error").asString();
    }
    // The table has bad requests for step, advance and load, so a clock still at 0 shows that none
    // of them moved a frame before it was refused.
    EXPECT_EQ(engine_.clock().frameCount(), 0);
    EXPECT_FALSE(store_->hasKey("k"));
}

TEST_F(AutomationTest, HostileLinesAreEachRefusedWithTheReason) {
    // The brackets balance, so the text is well-formed JSON and nesting depth is the one thing to
    // refuse it for: 30,000 levels against a limit of 64.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    struct Case {
        std::string line;
        const char* errorPart;
    };
    // Positions of a NUL count from 1: the complete state request takes 15 bytes, so the NUL after
    // it is byte 16. 9223372036854775808 is one more than the largest signed 64-bit integer, and
    // 1e39 is beyond the largest float.
    const Case cases[] = {
        {"", "empty request line"},
        {"  \t ", "empty request line"},
        {std::string(R"({"cmd":"state"})") + '\0' + "x", "NUL byte at byte 16"},
        {std::string("{\"cmd\":\"st") + '\0' + "ate\"}", "NUL byte at byte 11"},
        {R"({"cmd":"step","frames":9.3e18})", "'frames' is out of range"},
        {R"({"cmd":"step","frames":-9.3e18})", "'frames' is out of range"},
        {R"({"cmd":"step","frames":1e300})", "'frames' is out of range"},
        {R"({"cmd":"step","frames":9223372036854775808})", "'frames' is out of range"},
        {R"({"cmd":"advance","seconds":1e39})", "'seconds' is out of range"},
        {R"({"cmd":"prefs","set":"k","int":1e19})", "'int' is out of range"},
        {R"({"cmd":"state","x":)" + deep + "}", "deeper than 64 levels"},
        {deep, "deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        Json a = ask(c.line);
        EXPECT_FALSE(a.at("ok").asBool()) << c.line.substr(0, 60);
        EXPECT_NE(a.at("error").asString().find(c.errorPart), std::string::npos)
            << c.line.substr(0, 60) << " -> " << a.at("error").asString();
    }
    EXPECT_EQ(engine_.clock().frameCount(), 0);
    EXPECT_FALSE(store_->hasKey("k"));
}

// The comparison is on the raw answer, not on parsed JSON, because parsing could round a number
// such as 123456789012345678901234567890 and hide a changed id.
TEST_F(AutomationTest, IdsAreEchoedExactlyAsSent) {
    for (const char* id : {"9223372036854775808", "18446744073709551616", "-9223372036854775809",
                           "123456789012345678901234567890", "7", "1.5", "\"x\"", "null",
                           "[1,{\"a\":\"}\"}]", "{\"n\":[2]}", "\"\\u00e9\\\"\""}) {
        for (const std::string& rest :
             {std::string(R"("cmd":"state")"), std::string(R"("cmd":"fly")")}) {
            const std::string answer =
                driver_.handleLine("{\"id\": " + std::string(id) + ", " + rest + "}");
            // rfind with position 0 can match just at the start, so this is a prefix test: the id
            // comes first, and the space sent after its colon is not kept.
            EXPECT_EQ(answer.rfind("{\"id\":" + std::string(id) + ",", 0), 0u) << answer;
            EXPECT_NO_THROW(Json::parse(answer)) << answer;
        }
    }
    // The id as the parser keeps it: the last when repeated, also when its key is escaped.
    EXPECT_EQ(driver_.handleLine(R"({"id":1,"cmd":"fly","\u0069d":2})").rfind(R"({"id":2,)", 0),
              0u);
    // A line refused before it is read has no id to echo.
    EXPECT_FALSE(ask(R"({"id":1,"cmd")").contains("id"));
}

TEST_F(AutomationTest, EveryLineOfTheStreamGetsOneAnswer) {
    // Seven lines go in: a state request, an empty line, blanks with a carriage return, a request
    // with a NUL after it, broken JSON, quit, and a {} that comes after quit. Six answers are
    // expected, as the loop stops at quit and leaves the last line unanswered.
    std::istringstream in(
        std::string("{\"id\":1,\"cmd\":\"state\"}\n\n   \r\n{\"cmd\":\"state\"}") + '\0' +
        "\n[[[\n{\"id\":9223372036854775807,\"cmd\":\"quit\"}\n{}\n");
    std::ostringstream out;
    EXPECT_EQ(driver_.run(in, out), 0);
    std::istringstream answers(out.str());
    std::vector<Json> lines;
    for (std::string line; std::getline(answers, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 6u) << out.str();
    EXPECT_TRUE(lines[0].at("ok").asBool());
    for (std::size_t i : {1u, 2u, 3u, 4u}) EXPECT_FALSE(lines[i].at("ok").asBool()) << i;
    EXPECT_EQ(lines[5].at("id").asInt(), INT64_MAX);
    EXPECT_TRUE(driver_.quitRequested());
}

TEST_F(AutomationTest, ALineOfAHundredThousandMembersIsAnsweredAndAnOverlongOneRefused) {
    std::string big = R"({"id":7,"cmd":"state")";
    // Members run from "m0" to "m99999" and bring the line to about 1.09 million bytes, well below
    // the limit checked next.
    for (int i = 0; i < 100000; ++i) big += ",\"m" + std::to_string(i) + "\":0";
    big += "}";
    ASSERT_LT(big.size(), AutomationDriver::kMaxLineBytes);
    // A guard against a parse quadratic in the members (that took tens of seconds).
    const auto start = std::chrono::steady_clock::now();
    const Json answer = ask(big);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(answer.at("ok").asBool());
    EXPECT_EQ(answer.at("id").asInt(), 7);
    EXPECT_LT(seconds, 10.0) << "the speed itself is measured in bench_data";

    // Exactly the limit is read; one byte more is refused, and the next line still answered.
    const std::string atLimit = R"({"cmd":"state","pad":")" +
                                std::string(AutomationDriver::kMaxLineBytes - 24, 'x') + "\"}";
    // The text around the padding is 24 bytes, 22 before the x's and 2 after them, hence the
    // subtraction above.
    ASSERT_EQ(atLimit.size(), AutomationDriver::kMaxLineBytes);
    // The first line ends in a carriage return and a line feed and is still accepted, so the
    // carriage return does not count towards the limit.
    std::istringstream in(atLimit + "\r\n" + atLimit + "xx\n{\"id\":2,\"cmd\":\"state\"}\n");
    std::ostringstream out;
    EXPECT_EQ(driver_.run(in, out), 0);
    std::istringstream answers(out.str());
    std::vector<Json> lines;
    for (std::string line; std::getline(answers, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].at("ok").asBool()) << lines[0].dump().substr(0, 200);
    EXPECT_FALSE(lines[1].at("ok").asBool());
    EXPECT_NE(lines[1].at("error").asString().find("over the limit of 4194304 bytes"),
              std::string::npos)
        << lines[1].dump();
    EXPECT_EQ(lines[2].at("id").asInt(), 2);
}

TEST_F(AutomationTest, ObjectsListActiveObjectsWithTheirFields) {
    Json all = ask(R"({"cmd":"objects"})").at("objects");
    std::vector<std::string> names;
    for (auto& o : all.asArray()) names.push_back(o.at("name").asString());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "BulletText", "E1"}));

    Json label = ask(R"({"cmd":"objects","name":"BulletText"})").at("objects")[0];
    EXPECT_EQ(label.at("path").asString(), "Canvas/BulletText");
    EXPECT_EQ(label.at("tag").asString(), "Untagged");
    EXPECT_EQ(label.at("text").asString(), "13");
    EXPECT_EQ(label.at("components")[0].at("type").asString(), "Label");
    EXPECT_TRUE(label.at("components")[0].at("enabled").asBool());
    EXPECT_EQ(label.at("position").size(), 3u);
    EXPECT_EQ(label.at("rotation").size(), 4u);

    EXPECT_EQ(ask(R"({"cmd":"objects","tag":"Enemy"})").at("objects").size(), 1u);
    Json withHidden = ask(R"({"cmd":"objects","includeInactive":true})").at("objects");
    EXPECT_EQ(withHidden.size(), 4u);
}

TEST_F(AutomationTest, PrefsGetSetDelete) {
    EXPECT_TRUE(ask(R"({"cmd":"prefs","get":"Coin"})").at("type").isNull());
    ask(R"({"cmd":"prefs","set":"BestScore","int":40})");
    ask(R"({"cmd":"prefs","set":"Coin","string":"71HVQKCNdJabI5CR0t6OhA=="})");
    Json i = ask(R"({"cmd":"prefs","get":"BestScore"})");
    EXPECT_EQ(i.at("type").asString(), "int");
    EXPECT_EQ(i.at("value").asInt(), 40);
    Json s = ask(R"({"cmd":"prefs","get":"Coin"})");
    EXPECT_EQ(s.at("type").asString(), "string");
    // Read from the store and not through the driver, which shows that the command works on the
    // same store and keeps the string as sent.
    EXPECT_EQ(store_->getString("Coin"), "71HVQKCNdJabI5CR0t6OhA==");
    ask(R"({"cmd":"prefs","delete":"BestScore"})");
    EXPECT_FALSE(store_->hasKey("BestScore"));
}

TEST_F(AutomationTest, LogReturnsLinesSinceTheLastRequest) {
    // Empties the backlog first, or lines logged during SetUp() could be counted below.
    ask(R"({"cmd":"log"})");
    engine::Log::info("first");
    engine::Log::warning("second");
    Json a = ask(R"({"cmd":"log"})");
    ASSERT_EQ(a.at("lines").size(), 2u);
    EXPECT_EQ(a.at("lines")[0].asString(), "first");
    EXPECT_EQ(ask(R"({"cmd":"log"})").at("lines").size(), 0u);
}

TEST_F(AutomationTest, LoadStepsOneFrameAndQuitEndsTheLoop) {
    Json a = ask(R"({"cmd":"load","scene":"Game"})");
    EXPECT_TRUE(a.at("ok").asBool());
    // Loading through the driver also runs one frame; loading directly in SetUp() does not, which
    // is why the count goes from 0 to 1.
    EXPECT_EQ(a.at("frame").asInt(), 1);
    EXPECT_TRUE(ask(R"({"cmd":"quit"})").at("ok").asBool());
    EXPECT_TRUE(driver_.quitRequested());
}

}  // namespace
