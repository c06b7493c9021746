/*
 * Checks what the game asks of the system around it: which links may be opened, what the recording
 * services remember of the calls made to them, where the data folder lies and how shipped files
 * are read. The recording services are driven through the general interface and then asked for
 * their lists. The last two tests hold the engine's answers against a second source, SDL's own
 * preference path and the plain folder reader.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/asset_source.h"
#include "engine/data/data_file.h"
#include "engine/platform/data_directory.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/sdl_assets.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using namespace engine;

struct UrlCase {
    const char* url;
    bool openable;
};

TEST(PlatformServices, OnlyWebAndStoreLinksAreOpenable) {
    const UrlCase cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"market://details?id=com.example.app", true},
        {"market:details", true},
        {"https://", false},
        {"market:", false},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {" https://example.org", false},
        {"ftp://example.org", false},
        {"httpx://example.org", false},
    };
    for (const UrlCase& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.openable) << c.url;
}

// Collects the text of each log line while it lives and keeps the log off stderr. The sink holds a
// pointer to this object, so the destructor has to remove it before the lines go away.
class LogCapture {
  public:
    LogCapture() {
        Log::setStderrEnabled(false);
        id_ = Log::addSink([this](const LogLine& line) { lines.push_back(line.text); });
    }
    ~LogCapture() {
        Log::removeSink(id_);
        Log::setStderrEnabled(true);
    }
    std::vector<std::string> lines;

  private:
    int id_;
};

TEST(RecordingPlatformServices, RecordsEveryCallInOrder) {
    RecordingPlatformServices services;
    // Calls go through the interface, as game code makes them; the recorded lists are read from
    // the concrete type.
    PlatformServices& api = services;
    EXPECT_TRUE(api.openUrl("https://example.org/a"));
    EXPECT_TRUE(api.openUrl("market://details?id=x"));
    EXPECT_EQ(api.share("Pondrel", "Play with me"), ShareResult::SheetShown);
    EXPECT_EQ(api.share("", "second"), ShareResult::SheetShown);
    api.sendToBackground();
    api.sendToBackground();
    EXPECT_FALSE(api.quitRequested());
    api.quit();
    EXPECT_TRUE(api.quitRequested());

    EXPECT_EQ(services.opened(),
              (std::vector<std::string>{"https://example.org/a", "market://details?id=x"}));
    using Shared = RecordingPlatformServices::Shared;
    EXPECT_EQ(services.shared(),
              (std::vector<Shared>{{"Pondrel", "Play with me"}, {"", "second"}}));
    EXPECT_EQ(services.backgroundCount(), 2);
    EXPECT_EQ(services.quitCount(), 1);
}

TEST(RecordingPlatformServices, RefusedLinkIsLoggedAndNotOpened) {
    LogCapture log;
    RecordingPlatformServices services;
    EXPECT_FALSE(services.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(services.opened().empty());
    // A refused link is kept in a list of its own, apart from the opened ones, and leaves exactly
    // one log line that names it.
    EXPECT_EQ(services.refused(), std::vector<std::string>{"file:///etc/passwd"});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("refused"), std::string::npos);
    EXPECT_NE(log.lines[0].find("file:///etc/passwd"), std::string::npos);
}

}  // namespace

// The data folder is the one SDL's preference path names (as a phone's internal storage
// would be), found without making it.
TEST(PreferencePath, IsWhereSdlPutsItAndAskingCreatesNothing) {
    std::filesystem::path xdg = pondrel_test::makeTempFolder("pondrel-pref-path");
    // SDL takes this variable as the base of its preference path on Linux, so the test works
    // inside a fresh folder and leaves the user's own data alone.
    pondrel_test::ScopedEnv env("XDG_DATA_HOME", xdg.string());
    std::filesystem::path ours = engine::preferencePath("pondrel");
    // Has to come before SDL_GetPrefPath, which creates the folder.
    EXPECT_FALSE(std::filesystem::exists(ours));
    char* sdl = SDL_GetPrefPath("", "pondrel");
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    std::filesystem::path theirs(sdl);
    SDL_free(sdl);
    // SDL's path ends in a separator, so parent_path only drops the empty last part: "x/pondrel/"
    // becomes "x/pondrel".
    EXPECT_EQ(ours.lexically_normal(), theirs.lexically_normal().parent_path());
    std::filesystem::remove_all(xdg);
}

// The asset source a phone build installs reads through SDL's RWops; on the desktop from a
// folder, byte for byte what the folder source reads.
TEST(SdlAssets, ReadTheShippedFilesAsTheFolderDoes) {
    auto sdl = engine::openSdlAssets(engine::assetsDirectory());
    engine::FolderAssets folder(engine::assetsDirectory());
    for (const char* name : {"settings.json", "strings/fa.strings", "icons/icons@1x.png",
                             "fonts/NotoSans-Regular.ttf"}) {
        SCOPED_TRACE(name);
        auto a = sdl->read(name);
        auto b = folder.read(name);
        ASSERT_TRUE(a && b);
        // Two empty reads would pass the comparison below.
        EXPECT_GT(a->size(), 0u);
        EXPECT_EQ(*a, *b);
    }
    // A missing asset gives an empty result instead of an exception.
    EXPECT_FALSE(sdl->read("no-such-asset.json"));
    EXPECT_EQ(sdl->describe("shop.json"), (engine::assetsDirectory() / "shop.json").string());
}
