#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/data_file.h"

#include "engine/data/data_file.h"
#include "engine/data/json.h"
#include "engine/prefs/preferences_store.h"
#include "run_process.h"
#include "tests/support/temp_folder.h"

using testing_support::runProcess;

namespace {

// A test's own folder, removed when the test ends; its data folder "data" is not made yet.
struct FreshDir {
    explicit FreshDir(const std::string& name) : folder("pondrel-process-" + name) {}
    pondrel_test::TempFolder folder;
    std::filesystem::path path = folder.path() / "data";
};

TEST(ProcessTest, UsageErrorsExitWithStatus2) {
    auto r = runProcess({PONDREL_BINARY, "--bogus"}, "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown argument '--bogus'"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST(ProcessTest, PrefsDumpOfAMissingDatabasePrintsEmptyObjectAndCreatesNothing) {
    const FreshDir fresh("dump-missing");
    const auto dir = fresh.path;
    auto r = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(ProcessTest, PrefsDumpDecryptsBalancesAndReportsBadOnes) {
    const FreshDir fresh("dump-values");
    const auto dir = fresh.path;
    {
        auto store = engine::PreferencesStore::open(dir / "prefs.sqlite");
        store->setString("Coin", "71HVQKCNdJabI5CR0t6OhA==");
        store->setString("Exilar", "abc");
        store->setInt("BestScore", 12);
    }
    auto r = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = engine::Json::parse(r.out);
    EXPECT_EQ(j.at("Coin").at("type").asString(), "string");
    EXPECT_EQ(j.at("Coin").at("decrypted").asString(), "10");
    EXPECT_TRUE(j.at("Exilar").contains("error"));
    EXPECT_FALSE(j.at("Exilar").contains("decrypted"));
    EXPECT_EQ(j.at("BestScore").at("value").asInt(), 12);
    EXPECT_FALSE(j.at("BestScore").contains("decrypted"));
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, UnreadableDatabaseIsAnErrorWithStatus1) {
    const FreshDir fresh("dump-broken");
    const auto dir = fresh.path;
    std::filesystem::create_directories(dir);
    {
        std::FILE* f = std::fopen((dir / "prefs.sqlite").c_str(), "w");
        std::fputs("this is not a database at all, just text", f);
        std::fclose(f);
    }
    auto r = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(r.err.empty());
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, PrefsDumpOfADirectoryInPlaceOfTheStoreIsAnErrorWithStatus1) {
    const FreshDir fresh("dump-directory");
    const auto dir = fresh.path;
    std::filesystem::create_directories(dir / "prefs.sqlite");
    auto r = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, PrefsDumpNamesStoresMovedAsideAndChangesNoFile) {
    const FreshDir fresh("dump-moved");
    const auto dir = fresh.path;
    std::filesystem::create_directories(dir);
    {
        std::FILE* f = std::fopen((dir / "prefs.sqlite").c_str(), "w");
        std::fputs("damaged", f);
        std::fclose(f);
    }
    engine::Log::setStderrEnabled(false);
    engine::PreferencesStore::open(dir / "prefs.sqlite")->setInt("BestScore", 3);
    engine::Log::setStderrEnabled(true);
    const auto moved = engine::PreferencesStore::movedAside(dir / "prefs.sqlite");
    ASSERT_EQ(moved.size(), 1u);
    const auto listing = [&] {
        std::vector<std::pair<std::string, std::filesystem::file_time_type>> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            files.emplace_back(e.path().filename().string(), e.last_write_time());
        }
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto before = listing();
    auto r = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(engine::Json::parse(r.out).at("BestScore").at("value").asInt(), 3);
    EXPECT_NE(r.err.find("moved aside at " + moved[0].movedAt + ": " + moved[0].file.string()),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(listing() == before) << "the dump created, removed or changed a file";
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, ADeeplyNestedSettingsFileIsRefusedLikeAnyBadOne) {
    const FreshDir fresh("deep-settings");
    const auto dir = fresh.path;
    std::filesystem::create_directories(dir / "assets");
    for (const auto& e : std::filesystem::directory_iterator(engine::assetsDirectory())) {
        std::filesystem::copy(e.path(), dir / "assets" / e.path().filename(),
                              std::filesystem::copy_options::recursive);
    }
    {
        std::FILE* f = std::fopen((dir / "assets" / "settings.json").c_str(), "w");
        const std::string deep =
            "{\"ads\":" + std::string(50000, '[') + std::string(50000, ']') + "}";
        std::fputs(deep.c_str(), f);
        std::fclose(f);
    }
    const std::vector<std::string> env = {"PONDREL_ASSETS=" + (dir / "assets").string()};
    auto game = runProcess(
        {PONDREL_BINARY, "--headless", "--automation", "--data-dir", (dir / "data").string()},
        "{\"cmd\":\"state\"}\n", env);
    EXPECT_EQ(game.exitCode, 1) << game.err;
    EXPECT_NE(game.err.find("settings.json: malformed JSON: nesting deeper than 64 levels"),
              std::string::npos)
        << game.err;
    // The support tool still dumps, and says why it cannot decrypt.
    engine::PreferencesStore::open(dir / "data" / "prefs.sqlite")->setString("Coin", "abc");
    auto dump = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", (dir / "data").string()},
                           "", env);
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_NE(dump.err.find("nesting deeper than 64 levels"), std::string::npos) << dump.err;
    EXPECT_EQ(engine::Json::parse(dump.out).at("Coin").at("error").asString(),
              "the build settings could not be read");
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(ProcessTest, HeadlessAutomationAnswersEachLineAndEndsAtEndOfInput) {
    const FreshDir fresh("automation");
    const auto dir = fresh.path;
    std::string input =
        "{\"id\":1,\"cmd\":\"state\"}\n"
        "garbage\n"
        "{\"id\":2,\"cmd\":\"advance\",\"seconds\":3}\n"
        "{\"id\":3,\"cmd\":\"screenshot\",\"path\":\"/tmp/x.png\"}\n"
        "{\"id\":4,\"cmd\":\"objects\",\"name\":\"PlayButton\",\"includeInactive\":true}\n";
    auto r = runProcess(
        {PONDREL_BINARY, "--headless", "--automation", "--seed", "2", "--data-dir", dir.string()},
        input);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<engine::Json> answers;
    std::size_t start = 0;
    while (start < r.out.size()) {
        auto end = r.out.find('\n', start);
        answers.push_back(engine::Json::parse(r.out.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(answers.size(), 5u) << r.out;
    EXPECT_EQ(answers[0].at("scene").asString(), "Splash")
        << "the splash is up before the first answer";
    EXPECT_FALSE(answers[1].at("ok").asBool());
    EXPECT_EQ(answers[2].at("scene").asString(), "Home") << "the splash leads to the home scene";
    EXPECT_NE(answers[3].at("error").asString().find("needs a window"), std::string::npos);
    EXPECT_EQ(answers[4].at("objects")[0].at("path").asString(), "Canvas/PlayButton");
    EXPECT_FALSE(answers[4].at("objects")[0].at("active").asBool())
        << "on a first launch the privacy gate keeps the play button hidden";
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, AnUnusableDataFolderStopsTheStartWithStatus1) {
    const FreshDir fresh("blocked");
    const auto dir = fresh.path;
    std::filesystem::create_directories(dir);
    std::FILE* f = std::fopen((dir / "file").c_str(), "w");
    std::fclose(f);
    auto r = runProcess({PONDREL_BINARY, "--headless", "--automation", "--data-dir",
                         (dir / "file" / "pondrel").string()},
                        "{\"cmd\":\"state\"}\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("data directory"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A build whose cipher salt does not match the shipped starting balance must not start: every
// coin read would fail later with a padding error.
TEST(ProcessTest, AWrongCipherSaltStopsTheGameNamingTheSettingsField) {
    const FreshDir fresh("wrong-salt");
    const auto root = fresh.path;
    auto assets = root / "assets";
    std::filesystem::create_directories(root);
    std::filesystem::copy(engine::assetsDirectory(), assets,
                          std::filesystem::copy_options::recursive);
    auto settingsFile = assets / "settings.json";
    engine::Json settings = engine::Json::parse(engine::readTextFile(settingsFile));
    settings.set("cipherSalt", "0807060504030201");
    {
        std::FILE* f = std::fopen(settingsFile.c_str(), "w");
        std::fputs(settings.dump().c_str(), f);
        std::fclose(f);
    }
    auto r = runProcess(
        {PONDREL_BINARY, "--headless", "--automation", "--data-dir", (root / "data").string()},
        "{\"cmd\":\"state\"}\n", {"PONDREL_ASSETS=" + assets.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("assets/settings.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cipherSalt"), std::string::npos) << r.err;
    std::filesystem::remove_all(root);
}

}  // namespace

TEST(ProcessTest, WithoutADisplayTheGameSaysSoAndNamesHeadless) {
    const FreshDir fresh("no-display");
    const auto dir = fresh.path;
    // A name without '=' removes the variable from the child's environment.
    auto r = runProcess({PONDREL_BINARY, "--data-dir", dir.string()}, "",
                        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("scene loaded"), std::string::npos) << "no invisible game runs: " << r.err;
    EXPECT_TRUE(r.out.empty());
    std::filesystem::remove_all(dir);
}
