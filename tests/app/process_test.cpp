/*
 * Runs the built program as a child process and checks what its caller can see: exit status,
 * standard output, standard error and the files left behind. Bad usage ends with status 2, a start
 * or a dump that cannot go on with 1, and success with 0. Most tests prepare a temporary folder,
 * pass input and environment to runProcess, and examine the result once the child has ended.
 * RunningDriver covers the case where one child must stay alive, holding its data folder, while
 * others are started against it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/data/data_file.h"

#include "engine/data/data_file.h"
#include "engine/data/json.h"
#include "engine/prefs/data_folder_lock.h"
#include "engine/prefs/preferences_store.h"
#include "run_process.h"
#include "tests/support/temp_folder.h"

using testing_support::runProcess;

namespace {

// Named after this process too: test runs of other worktrees use the same temporary folder.
std::filesystem::path freshDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() /
             ("pondrel-process-" + name + "-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, and leaves the folder
    // absent. Tests that need it create it themselves, and the missing-database test relies on it
    // not being there.
    std::filesystem::remove_all(d);
    return d;
}

TEST(ProcessTest, UsageErrorsExitWithStatus2) {
    auto r = runProcess({PONDREL_BINARY, "--bogus"}, "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown argument '--bogus'"), std::string::npos) << r.err;
    // Complaints belong on standard error; standard output stays empty so that a program reading
    // it never takes an error for data.
    EXPECT_TRUE(r.out.empty());
}

TEST(ProcessTest, PrefsDumpOfAMissingDatabasePrintsEmptyObjectAndCreatesNothing) {
    auto dir = freshDir("dump-missing");
    auto r = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "{}\n");
    // Looking at a missing store must leave no trace, not even the data folder itself.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(ProcessTest, PrefsDumpDecryptsBalancesAndReportsBadOnes) {
    auto dir = freshDir("dump-values");
    {
        // The inner block ends the store's life before the child opens the same file.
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
    // A balance that cannot be decrypted is reported inside its own entry. The dump still ends
    // with status 0 and still lists the other values, and a plain integer such as BestScore gets
    // no decrypted field at all.
    EXPECT_TRUE(j.at("Exilar").contains("error"));
    EXPECT_FALSE(j.at("Exilar").contains("decrypted"));
    EXPECT_EQ(j.at("BestScore").at("value").asInt(), 12);
    EXPECT_FALSE(j.at("BestScore").contains("decrypted"));
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, UnreadableDatabaseIsAnErrorWithStatus1) {
    auto dir = freshDir("dump-broken");
    std::filesystem::create_directories(dir);
    {
        // Plain text under the store's name: the file exists and can be opened, but it is no
        // database.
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
    auto dir = freshDir("dump-directory");
    // Here the store's own path is a directory, so the name is found but there is no file to read.
    std::filesystem::create_directories(dir / "prefs.sqlite");
    auto r = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, PrefsDumpNamesStoresMovedAsideAndChangesNoFile) {
    auto dir = freshDir("dump-moved");
    std::filesystem::create_directories(dir);
    {
        std::FILE* f = std::fopen((dir / "prefs.sqlite").c_str(), "w");
        std::fputs("damaged", f);
        std::fclose(f);
    }
    engine::Log::setStderrEnabled(false);
    // Opening the damaged file moves it aside and begins a new store in its place, which takes the
    // value 3. The store is a temporary, gone at the end of the statement, so it is no longer open
    // when the folder is listed. Logging to standard error is off just for this step.
    engine::PreferencesStore::open(dir / "prefs.sqlite")->setInt("BestScore", 3);
    engine::Log::setStderrEnabled(true);
    const auto moved = engine::PreferencesStore::movedAside(dir / "prefs.sqlite");
    ASSERT_EQ(moved.size(), 1u);
    // Lists each entry's name with its last write time, so comparing two listings reveals a file
    // that was added, removed or rewritten. Sorting is needed because directory iteration has no
    // set order.
    const auto listing = [&] {
        std::vector<std::pair<std::string, std::filesystem::file_time_type>> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            files.emplace_back(e.path().filename().string(), e.last_write_time());
        }
        std::sort(files.begin(), files.end());
        return files;
    };
    // Taken after the last write by this process, so any difference found later comes from the
    // dump.
    const auto before = listing();
    auto r = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", dir.string()}, "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(engine::Json::parse(r.out).at("BestScore").at("value").asInt(), 3);
    // The dump names both the time of the move and the path of the old file, which lets a user
    // find the data that was set aside.
    EXPECT_NE(r.err.find("moved aside at " + moved[0].movedAt + ": " + moved[0].file.string()),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(listing() == before) << "the dump created, removed or changed a file";
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, ADeeplyNestedSettingsFileIsRefusedLikeAnyBadOne) {
    auto dir = freshDir("deep-settings");
    std::filesystem::create_directories(dir / "assets");
    // Works on a copy of the assets, because settings.json is overwritten below. The child is
    // pointed at the copy through PONDREL_ASSETS.
    for (const auto& e : std::filesystem::directory_iterator(engine::assetsDirectory())) {
        std::filesystem::copy(e.path(), dir / "assets" / e.path().filename(),
                              std::filesystem::copy_options::recursive);
    }
    {
        std::FILE* f = std::fopen((dir / "assets" / "settings.json").c_str(), "w");
        // The 50000 opening brackets are matched by 50000 closing ones, so the text is balanced
        // JSON and only its depth, far over the limit of 64, can be the reason for refusing it.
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
    // The stored entry is still listed, with an error that points at the settings rather than at
    // the stored text. The detailed cause goes to standard error.
    EXPECT_EQ(engine::Json::parse(dump.out).at("Coin").at("error").asString(),
              "the build settings could not be read");
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(ProcessTest, HeadlessAutomationAnswersEachLineAndEndsAtEndOfInput) {
    auto dir = freshDir("automation");
    // Five lines go in, one of them not JSON and one asking for a screenshot that a headless run
    // cannot take. Each must get its own answer in order, so the index of an answer is the index
    // of its input line.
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
    // Cuts the output into lines and parses each one; it counts on every answer ending with a
    // newline.
    while (start < r.out.size()) {
        auto end = r.out.find('\n', start);
        answers.push_back(engine::Json::parse(r.out.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(answers.size(), 5u) << r.out;
    EXPECT_EQ(answers[0].at("scene").asString(), "Splash")
        << "the splash is up before the first answer";
    // The line that is not JSON gets a failed answer and does not end the session, as the later
    // answers show.
    EXPECT_FALSE(answers[1].at("ok").asBool());
    EXPECT_EQ(answers[2].at("scene").asString(), "Home") << "the splash leads to the home scene";
    EXPECT_NE(answers[3].at("error").asString().find("needs a window"), std::string::npos);
    // The data folder is new, so this counts as a first launch and the button is inactive. The
    // request therefore sets includeInactive to have it listed.
    EXPECT_EQ(answers[4].at("objects")[0].at("path").asString(), "Canvas/PlayButton");
    EXPECT_FALSE(answers[4].at("objects")[0].at("active").asBool())
        << "on a first launch the privacy gate keeps the play button hidden";
    std::filesystem::remove_all(dir);
}

TEST(ProcessTest, ASecondProcessOnADataFolderIsRefusedAndTheDumpStillReads) {
    const auto root = pondrel_test::makeTempFolder("pondrel-process-locked");
    const auto data = root / "data";
    {
        // Stored and closed before the lock is taken, so there is a known value for the dump to
        // find later.
        auto store = engine::PreferencesStore::open(data / "prefs.sqlite");
        store->setInt("BestScore", 31);
    }
    // This test process stands for a running game: it holds the folder's lock.
    auto holder = engine::DataFolderLock::acquire(data);
    // The refusal has to name the process that holds the folder, which here is the test itself.
    const std::string pid = std::to_string(::getpid());
    // Both ways of playing headless must respect the lock. The second word of each list,
    // --automation or --bot, labels a failure.
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--headless", "--automation"},
          std::vector<std::string>{"--headless", "--bot", "--seconds", "1"}}) {
        std::vector<std::string> args{PONDREL_BINARY};
        args.insert(args.end(), mode.begin(), mode.end());
        args.insert(args.end(), {"--data-dir", data.string()});
        auto r = runProcess(args, "{\"cmd\":\"state\"}\n");
        EXPECT_EQ(r.exitCode, 1) << mode[1];
        // The state request on standard input must go unanswered, since a refused game does not
        // get as far as serving commands.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(data.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("process id " + pid), std::string::npos) << r.err;
    }
    auto dump = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", data.string()}, "");
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(engine::Json::parse(dump.out).at("BestScore").at("value").asInt(), 31)
        << "nothing lost, and the dump reads beside the holder";
    // Once the lock is released the same folder is accepted, which shows that the refusals came
    // from the lock and not from the folder's contents.
    holder.reset();
    auto again =
        runProcess({PONDREL_BINARY, "--headless", "--automation", "--data-dir", data.string()},
                   "{\"cmd\":\"state\"}\n");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    std::filesystem::remove_all(root);
}

// A driver left running: started with a pipe on its standard input and output, answered once
// (so it holds its data folder), and ended by closing its input.
class RunningDriver {
  public:
    // Two pipes join the processes: in carries requests to the child and out brings its answers
    // back. After the fork the parent keeps the write end of the first and the read end of the
    // second.
    explicit RunningDriver(const std::filesystem::path& data) {
        int in[2], out[2];
        if (::pipe(in) || ::pipe(out)) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            // The child's log output is thrown away; only its answers on standard output matter
            // here.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            // The originals must go once they are duplicated. If the child kept its copy of in[1],
            // its own standard input would never reach end of file, and finish() would wait
            // forever.
            for (int fd : {in[0], in[1], out[0], out[1], null}) ::close(fd);
            // The path is copied into a string that outlives the execl call using its characters.
            // That call returns only on failure, and _exit then ends the child without running the
            // destructors and exit handlers it inherited from the test.
            const std::string dir = data.string();
            ::execl(PONDREL_BINARY, PONDREL_BINARY, "--headless", "--automation", "--data-dir",
                    dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The child's ends are closed in the parent by now, so a read here meets end of file when
        // the child exits instead of blocking.
        in_ = in[1];
        out_ = out[0];
    }
    // Ends the child even when an assertion leaves the test early, so that no process stays behind
    // holding the folder.
    ~RunningDriver() { finish(); }
    // A copy would close the same descriptors and wait for the same child a second time.
    RunningDriver(const RunningDriver&) = delete;
    RunningDriver& operator=(const RunningDriver&) = delete;

    pid_t pid() const { return pid_; }
    /// Sends one request and reads its one-line answer.
    std::string ask(const std::string& line) {
        const std::string request = line + "\n";
        // A failed or short write gives an empty answer, in which the callers' searches then find
        // nothing.
        if (::write(in_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            return {};
        std::string answer;
        // Reading byte by byte stops exactly at the newline, so nothing of a later answer is
        // consumed and no buffer has to be kept between calls. At end of file, whatever has
        // arrived is returned.
        for (char c; ::read(out_, &c, 1) == 1 && c != '\n';) answer += c;
        return answer;
    }
    /// Closes its input and waits for it; its exit status.
    int finish() {
        // Makes a second call harmless: once the child has been waited for, pid_ is 0 and the
        // result is -1. The destructor depends on this after a test has called finish() itself.
        if (pid_ <= 0) return -1;
        ::close(in_);
        ::close(out_);
        // The input is closed before the wait because end of input is what makes the driver stop.
        // Waiting first would block both sides.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        // A child ended by a signal has no exit status and is reported as -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = 0;
    int in_ = -1, out_ = -1;
};

TEST(ProcessTest, ARunningDriverKeepsASecondGameOffItsFolderAndLosesNothing) {
    const auto root = pondrel_test::makeTempFolder("pondrel-process-two");
    const auto data = root / "data";
    RunningDriver first(data);
    // This answer also proves that the first driver is up and holds its folder before a second one
    // is started; without it the two would race.
    ASSERT_NE(first.ask(R"({"cmd":"prefs","set":"BestScore","int":41})").find("\"ok\":true"),
              std::string::npos);
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--headless", "--automation"},
          std::vector<std::string>{"--headless", "--bot", "--seconds", "1"}}) {
        std::vector<std::string> args{PONDREL_BINARY};
        args.insert(args.end(), mode.begin(), mode.end());
        args.insert(args.end(), {"--data-dir", data.string()});
        // The second game is handed a request to overwrite the score with 0, so a lock that failed
        // to hold would show up in the value read afterwards.
        auto second = runProcess(args, R"({"cmd":"prefs","set":"BestScore","int":0})"
                                       "\n");
        EXPECT_EQ(second.exitCode, 1) << mode[1];
        EXPECT_NE(second.err.find("process id " + std::to_string(first.pid())), std::string::npos)
            << second.err;
    }
    EXPECT_NE(first.ask(R"({"cmd":"prefs","get":"BestScore"})").find("41"), std::string::npos)
        << "the first one goes on with its own values";
    // The driver is ended before the dump, which then shows that 41 was really stored and not just
    // remembered by the running process.
    EXPECT_EQ(first.finish(), 0);
    auto dump = runProcess({PONDREL_BINARY, "--prefs-dump", "--data-dir", data.string()}, "");
    EXPECT_EQ(engine::Json::parse(dump.out).at("BestScore").at("value").asInt(), 41);
    std::filesystem::remove_all(root);
}

TEST(ProcessTest, TheBotAndTheDriverKeepOffThePlayersSaveAndLeaveNoTemporaryFolder) {
    const auto root = pondrel_test::makeTempFolder("pondrel-process-own-save");
    std::filesystem::create_directories(root / "tmp");
    // No data directory is passed to the children in this test. The variables send the usual save
    // location and the temporary folder below root instead, where anything a child writes can be
    // noticed.
    const std::vector<std::string> env{"XDG_DATA_HOME=" + (root / "xdg").string(),
                                       "HOME=" + (root / "home").string(),
                                       "TMPDIR=" + (root / "tmp").string()};
    auto bot = runProcess({PONDREL_BINARY, "--headless", "--bot", "--seconds", "3", "--seed", "5"},
                          "", env);
    EXPECT_EQ(bot.exitCode, 0) << bot.err;
    // The seed printed is the one to pass back, past the signed range too.
    auto high = runProcess({PONDREL_BINARY, "--headless", "--bot", "--seconds", "0.5", "--seed",
                            "18446744073709551615"},
                           "", env);
    EXPECT_EQ(high.exitCode, 0) << high.err;
    // The value is 2 to the power 64 minus 1, the largest unsigned 64-bit number. Printed through
    // a signed type it would come out as -1.
    EXPECT_NE(high.out.find("\"seed\":18446744073709551615"), std::string::npos) << high.out;
    auto driver = runProcess({PONDREL_BINARY, "--headless", "--automation"},
                             "{\"cmd\":\"advance\",\"seconds\":2}\n", env);
    EXPECT_EQ(driver.exitCode, 0) << driver.err;
    EXPECT_FALSE(std::filesystem::exists(root / "xdg" / "pondrel")) << "the player's save";
    EXPECT_FALSE(std::filesystem::exists(root / "home" / ".local"));
    // The folder was created empty above, so anything found in it now was left by one of the three
    // runs.
    EXPECT_TRUE(std::filesystem::is_empty(root / "tmp")) << "the temporary folder is removed";
    std::filesystem::remove_all(root);
}

TEST(ProcessTest, PrefsDumpOfADataFolderThatIsAFileOrADanglingLinkExitsWithStatus1) {
    const auto root = pondrel_test::makeTempFolder("pondrel-process-dump-odd");
    std::FILE* f = std::fopen((root / "file").c_str(), "w");
    std::fclose(f);
    // The target is never created, so the link itself exists while following it leads nowhere.
    std::filesystem::create_symlink(root / "nowhere", root / "link");
    struct Case {
        const char* name;
        const char* message;
    };
    // The two cases need different messages, because a plain check for existence follows links and
    // would take a dangling one for a missing folder.
    for (const Case& c : {Case{"file", "is not a folder"}, Case{"link", "is a link to nothing"}}) {
        auto r = runProcess(
            {PONDREL_BINARY, "--prefs-dump", "--data-dir", (root / c.name).string()}, "");
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    std::filesystem::remove_all(root);
}

TEST(ProcessTest, AnUnusableDataFolderStopsTheStartWithStatus1) {
    auto dir = freshDir("blocked");
    std::filesystem::create_directories(dir);
    // An ordinary file stands where a parent folder is needed, so the data directory below it
    // cannot be created.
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
    auto root = freshDir("wrong-salt");
    auto assets = root / "assets";
    std::filesystem::create_directories(root);
    // The whole asset folder is copied, since the game needs its other files too and the shipped
    // settings must stay as they are.
    std::filesystem::copy(engine::assetsDirectory(), assets,
                          std::filesystem::copy_options::recursive);
    auto settingsFile = assets / "settings.json";
    engine::Json settings = engine::Json::parse(engine::readTextFile(settingsFile));
    // Only this one field changes and the rest of the settings is written back as read, so the
    // refusal can be put down to the salt.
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
    // The message has to lead to the cause, so both the settings file and the field must be named.
    EXPECT_NE(r.err.find("assets/settings.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cipherSalt"), std::string::npos) << r.err;
    std::filesystem::remove_all(root);
}

}  // namespace

// The display variables are taken away so that the result is the same on a desktop as on a machine
// without a screen. SDL_VIDEODRIVER goes too, since it could select a driver that needs no
// display.
TEST(ProcessTest, WithoutADisplayTheGameSaysSoAndNamesHeadless) {
    auto dir = freshDir("no-display");
    // A name without '=' removes the variable from the child's environment.
    auto r = runProcess({PONDREL_BINARY, "--data-dir", dir.string()}, "",
                        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    // The log must not show a loaded scene: the game has to stop before it starts playing, not
    // merely end with an error later.
    EXPECT_EQ(r.err.find("scene loaded"), std::string::npos) << "no invisible game runs: " << r.err;
    EXPECT_TRUE(r.out.empty());
    std::filesystem::remove_all(dir);
}
