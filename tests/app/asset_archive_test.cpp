// The game's start-up and a game with every asset read from a zip archive, as a phone's package
// holds them, and no assets folder on disk.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "automation_driver.h"
#include "engine/core/log.h"
#include "engine/data/asset_source.h"
#include "engine/data/data_file.h"
#include "engine/data/json.h"
#include "engine/text/text_engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/icon_atlas.h"
#include "game_runtime.h"
#include "prefs_commands.h"
#include "run_process.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui_commands.h"

using engine::Json;

namespace {

/// The folder the build assembled, beside the program.
std::filesystem::path builtAssets() {
    // The first parent_path drops the program's file name and the second its folder:
    // build/bin/program leads to build/assets.
    return std::filesystem::path(PONDREL_BINARY).parent_path().parent_path() / "assets";
}

/// Zips every file under `folder` (names relative to it), leaving out `skip`.
void zipFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
               const std::string& skip = "") {
    // The assertions in this helper end only the helper, not the test that called it, and they
    // need it to return void.
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr) << "zip error " << error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Entry names are relative and use forward slashes on every platform: a file
        // "strings/a.json" below the folder gets just that name, and skip must be written the same
        // way.
        std::string name = entry.path().lexically_relative(folder).generic_string();
        if (name == skip) continue;
        // Offset 0 and length -1 take the whole file. Once zip_file_add succeeds the archive owns
        // the source, so it is not freed here.
        zip_source_t* src = zip_source_file(z, entry.path().c_str(), 0, -1);
        ASSERT_NE(src, nullptr);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(z);
    }
    // libzip reads the added files and writes the archive only on closing, so the files must still
    // be there now, and a read or write error shows up here.
    ASSERT_EQ(zip_close(z), 0);
}

// The asset source and the environment variable belong to the whole process, so the fixture
// restores both after each test; otherwise later tests would read from an archive that has been
// deleted.
class AssetArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        dir_ = pondrel_test::makeTempFolder("pondrel-asset-archive");
        // The assets folder names a place where nothing is: every read must find the archive.
        noFolder_ = std::make_unique<pondrel_test::ScopedEnv>("PONDREL_ASSETS",
                                                              (dir_ / "no-assets-here").string());
    }
    // Takes things down in the reverse of their use: the driver, the runtime that reads the
    // assets, the asset source, the variable, and last the folder that holds the archive. A test
    // that never started a runtime passes through as well, since resetting an empty pointer does
    // nothing.
    void TearDown() override {
        driver_.reset();
        runtime_.reset();
        engine::installAssetSource(nullptr);
        noFolder_.reset();
        std::filesystem::remove_all(dir_);
        engine::Log::setStderrEnabled(true);
    }
    void startFrom(const std::filesystem::path& archive) {
        // Installed before the runtime is made, so that everything read at start-up comes from the
        // archive. If the archive cannot be opened, the exception leaves before anything is
        // installed.
        engine::installAssetSource(engine::openZipAssets(archive));
        pondrel::Options options;
        options.headless = options.automation = true;
        // Saved data gets a folder of its own below the temporary one, apart from the archives the
        // tests put there.
        options.dataDir = dir_ / "data";
        options.seed = 6;
        runtime_ = std::make_unique<pondrel::GameRuntime>(
            options, std::make_unique<engine::RecordingPlatformServices>());
        driver_ = std::make_unique<pondrel::AutomationDriver>(runtime_->engine());
        pondrel::registerPrefsCommand(*driver_, runtime_->prefs());
        pondrel::registerUiCommands(*driver_, *runtime_);
        runtime_->start();
    }
    Json ask(const std::string& line) {
        Json a = Json::parse(driver_->handleLine(line));
        EXPECT_TRUE(a.at("ok").asBool()) << line << " -> " << a.dump();
        return a;
    }
    // Expects exactly one object of the name and returns a null value when there is none, so the
    // list is not read past its end.
    Json object(const std::string& name) {
        Json list = ask(R"({"cmd":"objects","name":")" + name + R"("})").at("objects");
        EXPECT_EQ(list.size(), 1u) << name;
        return list.size() ? list[0] : Json();
    }

    std::filesystem::path dir_;
    // Held for the length of a test, because the variable gets its old value back when this object
    // is destroyed.
    std::unique_ptr<pondrel_test::ScopedEnv> noFolder_;
    std::unique_ptr<pondrel::GameRuntime> runtime_;
    std::unique_ptr<pondrel::AutomationDriver> driver_;
};

TEST_F(AssetArchive, StartUpAndAGameRunFromTheArchiveAlone) {
    // Guards the test itself: if this folder existed, reads could succeed without the archive.
    ASSERT_FALSE(std::filesystem::exists(engine::assetsDirectory()));
    const std::filesystem::path archive = dir_ / "assets.zip";
    zipFolder(builtAssets(), archive);
    startFrom(archive);

    ask(R"({"cmd":"advance","seconds":3})");
    ASSERT_EQ(ask(R"({"cmd":"state"})").at("scene").asString(), "Home");
    ask(R"({"cmd":"advance","seconds":1})");
    EXPECT_TRUE(ask(R"({"cmd":"click","name":"PrivacyAcceptButton"})").at("clicked").asBool());
    ask(R"({"cmd":"advance","seconds":1})");
    // Texts in Persian from the archive's string tables; shop data from its shop.json.
    EXPECT_EQ(object("PlayButtonLabel").at("textKey").asString(), "home_play");
    EXPECT_NE(object("PlayButtonLabel").at("text").asString(), "home_play");
    // Fonts and icon atlases, which only a drawn frame would ask for, read from it too.
    auto& ui = runtime_->engine().system<engine::EventSystem>();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // path begins with the assets folder. A font taken from the system would fail. The folder is
    // not on disk, yet paths below it are still the names the assets are read under.
    for (const engine::FaceInfo& face : ui.textEngine().faces()) {
        EXPECT_EQ(face.path.rfind(engine::assetsDirectory().string(), 0), 0u)
            << face.family << " came from " << face.path;
    }
    EXPECT_TRUE(ui.icons().has("coin"));

    EXPECT_TRUE(ask(R"({"cmd":"click","name":"PlayButton"})").at("clicked").asBool());
    ask(R"({"cmd":"step","frames":2})");
    ASSERT_EQ(ask(R"({"cmd":"state"})").at("scene").asString(), "Game");
    Json pad = object("Pad").at("screenRect");
    // Touches the middle of the pad, half its width and height from its corner: a pad at x 40 that
    // is 200 wide is touched at 140.
    std::string at = "\"x\":" + std::to_string(pad[0].asDouble() + pad[2].asDouble() / 2) +
                     ",\"y\":" + std::to_string(pad[1].asDouble() + pad[3].asDouble() / 2);
    ask(R"({"cmd":"pointer","phase":"down",)" + at + "}");
    ask(R"({"cmd":"pointer","phase":"up",)" + at + "}");
    // Stops halfway between two whole seconds, so a frame more or less does not change the score
    // read next.
    ask(R"({"cmd":"advance","seconds":2.5})");
    EXPECT_EQ(object("ScoreText").at("text").asString(), "Score : 3");
    EXPECT_TRUE(ask(R"({"cmd":"click","name":"FireButton"})").at("clicked").asBool());
    EXPECT_EQ(object("BulletText").at("text").asString(), "12");
}

TEST_F(AssetArchive, TheProgramRunsFromAnArchiveNamedByPondrelAssets) {
    const std::filesystem::path archive = dir_ / "package-assets.zip";
    zipFolder(builtAssets(), archive);
    // Runs the real program as a process of its own. The variable passed here names the archive
    // and takes the place of the empty folder the fixture set. The two commands go in as input,
    // one to a line, and the program is expected to end normally once the input runs out.
    auto run = testing_support::runProcess(
        {PONDREL_BINARY, "--headless", "--automation", "--data-dir", (dir_ / "data").string(),
         "--seed", "2"},
        "{\"cmd\":\"advance\",\"seconds\":3}\n{\"cmd\":\"objects\",\"name\":\"Title\"}\n",
        {"PONDREL_ASSETS=" + archive.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"scene\":\"Home\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"textKey\":\"app_name\""), std::string::npos) << run.out;
    // A problem that is only logged would leave the exit code at 0, so the error output is
    // searched too.
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
}

TEST_F(AssetArchive, AnAssetMissingFromTheArchiveStopsTheStartNamingIt) {
    const std::filesystem::path archive = dir_ / "incomplete.zip";
    // The archive is complete but for the settings, so they are the one thing the start can fail
    // on.
    zipFolder(builtAssets(), archive, "settings.json");
    try {
        // The exception may leave the fixture partly set up, with an archive installed but no
        // running game; TearDown handles that state.
        startFrom(archive);
        ADD_FAILURE() << "started without its settings";
    } catch (const pondrel::StartupError& e) {
        EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos) << e.what();
    }
}

TEST_F(AssetArchive, AFileThatIsNotAnArchiveIsNamed) {
    const std::filesystem::path bogus = dir_ / "not-a.zip";
    { std::ofstream(bogus) << "plain text"; }
    // The text is already on disk here: the temporary stream above is destroyed, and so flushed
    // and closed, at the end of its own statement.
    try {
        // Called directly, with no runtime around it, so the error arrives as the asset reader's
        // own type and not as a StartupError.
        engine::openZipAssets(bogus);
        ADD_FAILURE() << "opened a text file as an archive";
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("not-a.zip"), std::string::npos) << e.what();
    }
}

}  // namespace
