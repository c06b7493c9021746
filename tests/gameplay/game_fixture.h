#pragma once
// The real play scene in a headless engine: a fresh preferences store in a temporary folder,
// the game's systems and scenes, "Game" loaded and its first frame run. Helpers press, drag
// and release on the joystick and tap buttons through the UI's event system.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_automation.h"
#include "game/config/game_settings.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/joy_stick.h"
#include "game/gameplay/player.h"
#include "game/gameplay/score_managment.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_templates.h"
#include "game/scenes/scene_registry.h"
#include "game/state/cripto.h"
#include "tests/support/temp_folder.h"

namespace game {
/// Runs the score keeper's timer tick without waiting a second for it.
struct ScoreManagmentAccess {
    static void tick(ScoreManagment& s) { s.Updatescore(); }
};
}  // namespace game

namespace gameplay_test {

/// Where the tests touch the joystick's area (the left half of the 1280 x 720 screen).
inline constexpr engine::Vec2 kTouch{300, 250};

class GameSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = pondrel_test::makeTempFolder("pondrel-gameplay");
        engine::Log::setStderrEnabled(false);
        sink_ = engine::Log::addSink([this](const engine::LogLine& l) { log_.push_back(l); });
        store_ = engine::PreferencesStore::open(dir_ / "prefs.sqlite");
        engine::PlayerPrefs::bind(store_.get());
        // The balances are encrypted under the salt of the build settings.
        game::Cripto::configureSalt(
            game::GameSettings::load(game::GameSettings::defaultPath()).cipherSalt);
    }

    void TearDown() override {
        engine_.reset();
        renderer_.reset();
        engine::PlayerPrefs::bind(nullptr);
        store_.reset();
        engine::Log::removeSink(sink_);
        engine::Log::setStderrEnabled(true);
        std::filesystem::remove_all(dir_);
    }

    /// Builds the engine and loads "Game"; the first frame runs the scene-start steps.
    void loadGame(std::uint64_t seed = 11, bool withRenderer = false) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(seed);
        game::installGameSystems(*engine_);
        engine_->system<engine::EventSystem>().setBuildDrawListEachFrame(false);
        if (withRenderer) renderer_ = engine::createNullRenderer();
        game::registerScenes(*engine_, renderer_.get());
        engine_->loadScene("Game");
        engine_->stepFrames(1);
    }

    engine::Engine& e() { return *engine_; }
    void step(int frames = 1) { engine_->stepFrames(frames); }

    engine::GameObject& object(const std::string& name) {
        engine::GameObject* o = engine_->find(name);
        if (!o) throw std::runtime_error("test: no active object '" + name + "'");
        return *o;
    }
    /// Also finds inactive objects.
    engine::GameObject* anyObject(const std::string& name) {
        engine::GameObject* found = nullptr;
        engine_->forEachObject([&](engine::GameObject& o) {
            if (!found && o.name() == name && !o.isDestroyed()) found = &o;
            return !found;
        });
        return found;
    }
    game::GameController& controller() {
        return *object("GameController").getComponent<game::GameController>();
    }
    game::ScoreManagment& score() {
        return *anyObject("GameController")->getComponent<game::ScoreManagment>();
    }
    game::Player& gun() { return *anyObject("Player")->getComponent<game::Player>(); }
    game::JoyStick& joyStick() { return *object("JoyStick").getComponent<game::JoyStick>(); }
    engine::GameObject& player() { return *anyObject("Player"); }
    std::vector<engine::GameObject*> enemies() { return engine_->findAllWithTag("Enemy"); }
    std::vector<engine::GameObject*> bullets() { return engine_->findAllWithTag("Bullet"); }
    std::string text(const std::string& name) {
        return engine::describeUiObject(*anyObject(name)).text.value_or("<no label>");
    }

    /// Removes every enemy now (outside the frame loop).
    void clearEnemies() {
        for (engine::GameObject* o : enemies()) engine_->destroy(*o);
    }
    /// Puts one enemy of kind 0 at `position`, started by one frame.
    engine::GameObject& spawnEnemy(engine::Vec3 position) {
        engine::GameObject& o = engine_->instantiate(controller().enemiesPrefabs.at(0), position);
        return o;
    }

    /// Pointer events go through the event system in the next frame's input phase.
    void pointer(engine::PointerPhase phase, engine::Vec2 at, int finger = 0) {
        engine_->system<engine::EventSystem>().pushPointer({phase, finger, at.x, at.y});
        step(1);
    }
    void press(engine::Vec2 at = kTouch, int finger = 0) {
        pointer(engine::PointerPhase::Down, at, finger);
    }
    void drag(engine::Vec2 at, int finger = 0) { pointer(engine::PointerPhase::Drag, at, finger); }
    void release(engine::Vec2 at = kTouch, int finger = 0) {
        pointer(engine::PointerPhase::Up, at, finger);
    }
    bool clickFire() { return engine::clickButton(object("FireButton")); }

    int logLinesContaining(const std::string& part) const {
        int n = 0;
        for (const auto& l : log_) n += l.text.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::PreferencesStore> store_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<engine::LogLine> log_;
    int sink_ = -1;
};

}  // namespace gameplay_test
