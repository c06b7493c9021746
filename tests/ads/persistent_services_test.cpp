/*
 * Checks that the ad and coin services exist once each, however the scenes are entered or
 * repeated. Both live in the persistent scene, so the tests count root objects there as well as in
 * the active scene after each load. A rewarded video then shows the effect on play: one video
 * grants one heart, where a surviving duplicate could grant more.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/routine/timer_system.h"
#include "game/state/coin_manager.h"

namespace ads_test {
namespace {

class ServicesTest : public AdsTest {
  protected:
    // Counts in both scenes, since a duplicate could be left in either one. There may be no active
    // scene, so that pointer is tested first.
    int rootsNamed(const std::string& name) {
        int n = 0;
        for (auto& root : e().persistentScene().roots()) n += root->name() == name;
        if (e().activeScene()) {
            for (auto& root : e().activeScene()->roots()) n += root->name() == name;
        }
        return n;
    }
    void load(const std::string& scene) {
        e().loadScene(scene);
        step();
    }
};

TEST_F(ServicesTest, TheSplashMakesBothServicesAndTheyOutliveEveryScene) {
    loadWithHearts(0);
    load("Splash");
    for (const char* scene : {"Home", "Game", "Home", "Game"}) {
        SCOPED_TRACE(scene);
        load(scene);
        EXPECT_EQ(rootsNamed("AdsManager"), 1);
        EXPECT_EQ(rootsNamed("CoinManager"), 1);
        ASSERT_NE(anyObject("AdsManager"), nullptr);
        EXPECT_EQ(anyObject("AdsManager")->scene(), &e().persistentScene());
        EXPECT_EQ(anyObject("AdsManager")->getComponents<game::AdiveryVideoAdHandler>().size(), 1u);
        EXPECT_EQ(anyObject("AdsManager")->getComponents<game::AdsConfig>().size(), 1u);
    }
}

TEST_F(ServicesTest, HomeGameHomeGrantsOneHeartPerVideo) {
    loadWithHearts(0);
    store_->setInt("isFirst", 0);  // not a first launch: no starting grant on the home screen
    load("Home");
    load("Game");
    load("Home");
    waitForVideo();
    flow().ShowTapsellRewardVideo(game::Constant::AdsType::ADD_HEART_HOME);
    ASSERT_TRUE(network().videoShowing());
    network().close();
    step();
    EXPECT_EQ(hearts(), 1);
}

TEST_F(ServicesTest, ASecondServiceMadeByAScenesOwnBuilderIsRemovedBeforeItActs) {
    loadWithHearts(0);
    // The copy differs from the real ids in its app id alone, so the id the network ends up with
    // tells which of the two services configured it.
    game::AdIds other = ids();
    other.appId = "ffffffff-ffff-ffff-ffff-ffffffffffff";
    e().registerScene("WithItsOwnServices", [other](engine::Engine& engine) {
        engine::GameObject& ads = engine.createObject("AdsManager");
        ads.addComponent<game::AdsConfig>().isAdsAvalable = true;
        ads.addComponent<game::BaseAdsHandler>(other);
        ads.addComponent<game::HeartManager>();
        ads.addComponent<game::AdsManager>();
        ads.addComponent<game::AdiveryVideoAdHandler>(other);
        engine.createObject("CoinManager").addComponent<game::CoinManager>();
    });
    // Asked for inside a frame, as a button's click would.
    engine::invoke(
        dispatcher(), "load", [this] { e().loadScene("WithItsOwnServices"); }, 0);
    // The load runs from a zero-delay invoke inside a frame, so frames must pass before the scene
    // and its rejected services can be examined.
    step(2);
    EXPECT_EQ(rootsNamed("AdsManager"), 1);
    EXPECT_EQ(rootsNamed("CoinManager"), 1);
    EXPECT_EQ(network().configuredAppId(), ids().appId) << "the newcomer never configured";
    EXPECT_EQ(anyObject("AdsManager")->scene(), &e().persistentScene());
    // One line for each rejected root, AdsManager and CoinManager.
    EXPECT_EQ(logLinesContaining("already survives scene loads"), 2);

    // Controls reach the service by its name: one video, one heart.
    waitForVideo();
    flow().ShowTapsellRewardVideo(game::Constant::AdsType::ADD_HEART_HOME);
    network().close();
    step();
    EXPECT_EQ(hearts(), 1);
}

TEST_F(ServicesTest, ThePlaySceneLoadedAloneMakesTheServices) {
    loadWithHearts(0);
    EXPECT_EQ(rootsNamed("AdsManager"), 1);
    EXPECT_EQ(rootsNamed("CoinManager"), 1);
    EXPECT_EQ(anyObject("CoinManager")->scene(), &e().persistentScene());
    EXPECT_TRUE(flow().isAdsAvalable);
    // Loading the play scene a second time must reuse the service made by the first load.
    load("Game");
    EXPECT_EQ(rootsNamed("AdsManager"), 1);
}

}  // namespace
}  // namespace ads_test
