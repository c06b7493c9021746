// The other-apps panels built as a scene puts them on its canvas: content growth, store links,
// the random app drawn among all records, package ids checked before a link is opened.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/i18n/localization.h"
#include "engine/platform/platform_hub.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_automation.h"
#include "game/menus/full_screen_random_app.h"
#include "game/menus/link_checks.h"
#include "game/menus/my_apps_action.h"
#include "game/menus/other_apps_catalogue.h"
#include "game/menus/store_page.h"
#include "game/scenes/other_apps_ui.h"

namespace menus_test {
namespace {

// Makes catalogues of numbered records and checks what the panels do with them. A scene test keeps
// its catalogue in a local variable, build() starts an engine with a one-canvas scene over it, and
// the test then finds objects by name, clicks them and reads back the links that services_
// recorded. That recorder belongs to the fixture, not to the engine, so it goes on collecting when
// a test builds several times. The last two tests need no scene: they call the package id check,
// the link opener and the catalogue loader directly.
game::OtherAppsCatalogue catalogue(int count) {
    game::OtherAppsCatalogue c;
    for (int i = 0; i < count; ++i)
        c.apps.push_back({"app_racer", {"app_racer"}, "com.example.app" + std::to_string(i)});
    return c;
}

class OtherApps : public ::testing::Test {
  protected:
    // The switch is static and outlives the test, so TearDown has to turn it back on for the tests
    // that follow.
    void SetUp() override { engine::Log::setStderrEnabled(false); }
    void TearDown() override { engine::Log::setStderrEnabled(true); }

    /// A scene with a canvas holding both panels for `apps`, its first frame run.
    void build(const game::OtherAppsCatalogue& apps, std::uint64_t seed = 1, bool showList = true) {
        // A second build() in the same test drops the earlier engine, and with it any object
        // reference taken from that scene.
        engine_ = std::make_unique<engine::Engine>(seed);
        engine_->system<engine::PlatformHub>().services = &services_;
        engine_->system<engine::EventSystem>().setScreenSize({1280, 720});
        // The builder holds apps by reference, so the caller's catalogue must still be alive when
        // the scene loads. Loading "Test" again after that local is gone would read a dead object.
        engine_->registerScene("Test", [&apps, showList](engine::Engine& e) {
            engine::GameObject& canvas = e.createObject("Canvas");
            canvas.addComponent<engine::Canvas>();
            game::addOtherAppsPanel(e, canvas.transform(), apps).setActive(showList);
            // Added after the list, this panel covers it: the list's buttons take no clicks until
            // it is closed.
            game::addFullScreenRandomApp(e, canvas.transform(), apps, true);
        });
        engine_->loadScene("Test");
        engine_->stepFrames(1);
    }
    engine::GameObject& object(const std::string& name) {
        // A hidden object is not found either, so a test that expects one to be hidden calls
        // find() itself instead of this helper.
        engine::GameObject* o = engine_->find(name);
        if (!o) throw std::runtime_error("test: no active object '" + name + "'");
        return *o;
    }

    // Declared before engine_ and so destroyed after it, because the engine's hub is given its
    // address.
    engine::RecordingPlatformServices services_;
    std::unique_ptr<engine::Engine> engine_;
};

// Four apps fill one row, 150 + 50 = 200. A fifth starts a second row, 2 x 150 + 50 = 350. With
// none, just the 50 is left.
TEST_F(OtherApps, TheContentGrowsByOneRowPerFourButtonsPlusFifty) {
    struct Case {
        int apps;
        float growth;
    };
    // Rows of 150 (the buttons' 130 and their gap of 20).
    for (Case c : {Case{4, 200}, Case{5, 350}, Case{0, 50}}) {
        game::OtherAppsCatalogue apps = catalogue(c.apps);
        build(apps);
        engine::GameObject& content = object("OtherAppsContent");
        EXPECT_FLOAT_EQ(engine::rectTransformOf(content).sizeDelta().y, c.growth) << c.apps;
        EXPECT_EQ(content.transform().childCount(), c.apps);
    }
}

TEST_F(OtherApps, EachButtonAndListItemOpensItsOwnStorePage) {
    game::OtherAppsCatalogue apps = catalogue(6);
    build(apps);
    // Item 0 goes through a real click. Items 1 to 5 have their listener called directly, which
    // checks index and link without the item having to be reachable on screen.
    ASSERT_TRUE(engine::clickButton(object("MyAppItem0")));
    for (int i = 1; i < 6; ++i) {
        auto* action = object("MyAppItem" + std::to_string(i)).getComponent<game::MyAppsAction>();
        EXPECT_EQ(action->model.index, i);
        action->ItemClickListener();
    }
    EXPECT_FALSE(engine::clickButton(object("OtherAppItem4"))) << "under the full-screen panel";
    // With the cover gone, the click that was just refused goes through. The links therefore end
    // with app4 a second time, after 0 to 5, and the refused click must have added none.
    ASSERT_TRUE(engine::clickButton(object("FullScreenAppCloseButton")));
    ASSERT_TRUE(engine::clickButton(object("OtherAppItem4")));
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back("market://details?id=com.example.app" + std::to_string(i));
    expected.push_back("market://details?id=com.example.app4");
    EXPECT_EQ(services_.opened(), expected);
}

TEST_F(OtherApps, TheRandomAppIsDrawnAmongAllRecordsTheLastIncluded) {
    game::OtherAppsCatalogue apps = catalogue(3);
    std::set<std::string> seen;
    // The seeds are fixed, so the result repeats from run to run. A draw that could not reach the
    // last record would leave two names in the set; an even draw misses one of three in 40 tries
    // with a chance of about 3 in 10 million.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        build(apps, seed);
        auto* random = object("FullScreenRandomApp").getComponent<game::FullScreenRandomApp>();
        seen.insert(random->myApp.packageName);
    }
    EXPECT_EQ(seen.size(), 3u);
    ASSERT_TRUE(engine::clickButton(object("FullScreenAppOpenButton")));
    // The recorder is shared by all 40 builds, so a count of one also shows that building a panel
    // opens no link.
    ASSERT_EQ(services_.opened().size(), 1u);
}

TEST_F(OtherApps, WithNoRecordsTheFullScreenPanelHidesItself) {
    game::OtherAppsCatalogue apps = catalogue(0);
    build(apps);
    EXPECT_EQ(engine_->find("FullScreenRandomApp"), nullptr);
}

// The id is appended to a link's query, where an & would start another parameter. Letters of both
// cases, digits, dots and underscores pass; the empty id, a space, a slash and a trailing newline
// do not.
TEST(StorePage, OnlyPlainPackageIdsReachTheUrlHandler) {
    struct Case {
        const char* id;
        bool valid;
    };
    for (Case c : {Case{"com.falvin.pondrel", true}, Case{"A_b.9", true}, Case{"", false},
                   Case{"com.x&referrer=evil", false}, Case{"com x", false},
                   Case{"com/../x", false}, Case{"ir.app\n", false}}) {
        EXPECT_EQ(game::isPackageId(c.id), c.valid) << c.id;
    }
    engine::Log::setStderrEnabled(false);
    engine::Engine e(1);
    engine::RecordingPlatformServices services;
    e.system<engine::PlatformHub>().services = &services;
    EXPECT_FALSE(game::openStorePage(e, "x?id=y"));
    EXPECT_TRUE(game::openStorePage(e, "com.falvin.pondrel"));
    // The refused id must leave no trace: the list holds just the link of the second call.
    EXPECT_EQ(services.opened(),
              std::vector<std::string>{"market://details?id=com.falvin.pondrel"});
    engine::Log::setStderrEnabled(true);
}

TEST(OtherAppsCatalogue, TheShippedListLoadsAndABadEntryIsNamed) {
    game::OtherAppsCatalogue shipped =
        game::OtherAppsCatalogue::load(game::OtherAppsCatalogue::defaultPath());
    EXPECT_GE(shipped.apps.size(), 4u);
    for (const auto& app : shipped.apps) {
        EXPECT_TRUE(game::isPackageId(app.packageName));
        // The icon field is a bare name; the folder and the .svg ending are added here.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(PONDREL_SOURCE_ASSETS) / "icons" /
                                            (app.icon + ".svg")))
            << app.icon;
    }
    try {
        // The first entry is valid and the second has a space in its id, so the message must count
        // from zero and name apps[1].
        game::OtherAppsCatalogue::fromText(
            R"({"apps":[{"packageName":"a.b","icon":"i","description":"d"},)"
            R"({"packageName":"a b","icon":"i","description":"d"}]})",
            "apps.json");
        FAIL() << "a bad package id must be refused";
    } catch (const engine::DataFileError& e) {
        EXPECT_NE(std::string(e.what()).find("apps[1].packageName"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace menus_test
