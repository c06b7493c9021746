/*
 * Pins down how command-line words become an Options value and how that value picks the data
 * directory. Good argument lists are parsed and compared field by field. Bad ones must throw
 * UsageError with an exact text, so changing a message in the parser means changing its row here.
 * The directory test works on the environment of the test process itself, and its steps build on
 * one another.
 */
#include <gtest/gtest.h>

#include "options.h"

using pondrel::Options;
using pondrel::parseOptions;

namespace {

TEST(OptionsTest, RunModesParse) {
    Options a = parseOptions({"--headless", "--automation", "--data-dir", "/tmp/d", "--seed", "42",
                              "--size", "800x600"});
    EXPECT_TRUE(a.headless && a.automation);
    EXPECT_EQ(*a.dataDir, "/tmp/d");
    EXPECT_EQ(*a.seed, 42u);
    EXPECT_EQ(a.width, 800);
    EXPECT_EQ(a.height, 600);
    EXPECT_TRUE(parseOptions({"--prefs-dump", "--data-dir", "/tmp/d"}).prefsDump);
    Options b = parseOptions({"--headless", "--bot", "--seconds", "120"});
    EXPECT_TRUE(b.bot);
    EXPECT_DOUBLE_EQ(*b.botSeconds, 120);
    Options c =
        parseOptions({"--headless", "--bot", "--skill", "0.25", "--stats", "--record", "r.replay"});
    EXPECT_DOUBLE_EQ(*c.botSkill, 0.25);
    EXPECT_TRUE(c.botStats);
    EXPECT_EQ(*c.recordPath, "r.replay");
    Options d = parseOptions({"--headless", "--replay", "r.replay"});
    EXPECT_EQ(*d.replayPath, "r.replay");
}

TEST(OptionsTest, BadArgumentsAreNamed) {
    // A null message marks a list that must be accepted. Otherwise the message is the whole text
    // of the exception, not a part of it.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Some rows fail on one value and others on a clash between options that are fine alone. For
    // example, 800 lacks the WxH form, 1x1 has the form but fails the range check, and --bot is
    // refused until --headless joins it.
    const Case cases[] = {
        {{"--speed"}, "unknown argument '--speed'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "x1"}, "--seed: 'x1' is not a valid number"},
        {{"--size", "800"}, "--size: expected WxH, got '800'"},
        {{"--size", "1x1"}, "--size: 1x1 is out of range"},
        {{"--bot"}, "--bot runs headless: add --headless"},
        {{"--headless", "--bot", "--seconds", "-3"}, "--seconds: '-3' is not a number of seconds"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window, not --headless"},
        {{"--headless", "--bot", "--skill", "1.5"}, "--skill: '1.5' is not a number from 0 to 1"},
        {{"--headless", "--bot", "--skill", "-0"}, nullptr},
        {{"--headless", "--automation", "--stats"},
         "--skill, --stats and --continues go with --bot"},
        {{"--record", ""}, "--record needs a file"},
        {{"--headless", "--bot", "--replay", "r"},
         "--replay plays a recorded game: not with --bot, --automation, --record or --screenshot"},
        {{"--record", "r", "--screenshot", "a.png"}, "--record goes with a game, not --screenshot"},
        {{"--prefs-dump", "--seed", "4"}, "--seed does not go with --prefs-dump"},
        {{"--prefs-dump", "--headless"}, "--headless does not go with --prefs-dump"},
        {{"--data-dir", "d", "--prefs-dump", "--size", "800x600"},
         "--size does not go with --prefs-dump"},
        {{"--headless", "--bot", "--scene", "Home"}, "--scene does not go with --bot"},
        {{"--headless", "--bot", "--frames", "3"}, "--frames does not go with --bot"},
        {{"--frames", "3"}, "--frames goes with --screenshot"},
    };
    for (const auto& c : cases) {
        if (!c.message) {
            EXPECT_NO_THROW(parseOptions(c.args));  // an edge that is accepted
            continue;
        }
        // The failure line is reached only when parseOptions returns normally, so a list that is
        // wrongly accepted is reported under the message it should have caused.
        try {
            parseOptions(c.args);
            ADD_FAILURE() << c.message;
        } catch (const pondrel::UsageError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(OptionsTest, DataDirectoryFollowsXdgThenHome) {
    Options o;
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(pondrel::resolveDataDirectory(o), "/xdg/pondrel");
    // With XDG_DATA_HOME gone, the path is built from HOME with .local/share in between.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(pondrel::resolveDataDirectory(o), "/home/p/.local/share/pondrel");
    // An explicit directory wins over HOME, which is still set, and is used as it stands, with no
    // pondrel folder added.
    o.dataDir = "/explicit";
    EXPECT_EQ(pondrel::resolveDataDirectory(o), "/explicit");
}

}  // namespace
