#pragma once
// The play scene with the menus registered, the stored hearts chosen before the scene loads,
// and helpers to let an enemy reach the player and to reach the simulated ad network.

#include <string>

#include "engine/platform/ad_network.h"
#include "engine/platform/simulated_ad_network.h"
#include "game/ads/ads_config.h"
#include "game/gameplay/game_over_panel_manager.h"
#include "game/state/cripto.h"
#include "game_fixture.h"

namespace gameplay_test {

class PanelTest : public GameSceneTest {
  protected:
    /// Stores `hearts` (absent when negative), then loads "Game".
    void loadWithHearts(int hearts, std::uint64_t seed = 11) {
        if (hearts >= 0)
            store_->setString("Exilar", game::Cripto::EncryptText(std::to_string(hearts)));
        loadGame(seed);
    }

    /// Lets an enemy walk into the player; every other enemy is removed first.
    void catchPlayer() {
        clearEnemies();
        step();
        engine::Vec3 at = player().transform().position();
        spawnEnemy(at + engine::Vec3{0, 0, 4});
        for (int i = 0; i < 120 && !controller().isGameOver(); ++i) step();
        ASSERT_TRUE(controller().isGameOver()) << "the enemy should have reached the player";
    }

    game::GameController& controller() {
        return *anyObject("GameController")->getComponent<game::GameController>();
    }
    game::GameOverPanelManager& panel() {
        return *anyObject("GameOverPanel")->getComponent<game::GameOverPanelManager>();
    }
    engine::SimulatedAdNetwork& network() {
        return dynamic_cast<engine::SimulatedAdNetwork&>(engine::adNetwork(e()));
    }
    /// The decrypted "Exilar" value.
    std::string storedHearts() { return game::Cripto::DecryptText(store_->getString("Exilar")); }
    bool interactable(const std::string& name) {
        return engine::describeUiObject(*anyObject(name)).interactable.value_or(false);
    }
    bool click(const std::string& name) {
        engine::GameObject* o = engine_->find(name);
        return o && engine::clickButton(*o);
    }
    /// Waits out the panel's slide.
    void settle() { step(40); }
};

}  // namespace gameplay_test
