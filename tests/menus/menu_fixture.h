#pragma once
// The real splash and home scenes in a headless engine: a fresh preferences store in a
// temporary folder, the string tables, recorded platform services, the simulated ad network and
// the simulated store signing with its development key. The store outlives the engine, as a
// store account outlives a killed app; restart() makes a new engine over the same data.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/i18n/language.h"
#include "engine/i18n/localization.h"
#include "engine/platform/platform_hub.h"
#include "engine/platform/simulated_store.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_automation.h"
#include "game/config/settings_service.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/scene_registry.h"
#include "game/state/cripto.h"
#include "tests/support/temp_folder.h"

namespace menus_test {

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = pondrel_test::makeTempFolder("pondrel-menus");
        engine::Log::setStderrEnabled(false);
        sink_ = engine::Log::addSink([this](const engine::LogLine& l) { log_.push_back(l.text); });
        settings_ = game::GameSettings::load(game::GameSettings::defaultPath());
        game::Cripto::configureSalt(settings_.cipherSalt);
        game::Cripto::configureKeyDirectory(dir_ / "keys");
        signingKey_ = engine::SimulatedStore::developmentSigningKey();
        ASSERT_FALSE(signingKey_.empty()) << "the simulated store's development key is missing";
        store_ = std::make_unique<engine::SimulatedStore>(signingKey_);
        openPrefs();
    }

    void TearDown() override {
        engine_.reset();
        engine::PlayerPrefs::bind(nullptr);
        prefs_.reset();
        store_.reset();
        engine::Log::removeSink(sink_);
        engine::Log::setStderrEnabled(true);
        std::filesystem::remove_all(dir_);
    }

    void openPrefs() {
        engine::PlayerPrefs::bind(nullptr);
        prefs_.reset();
        prefs_ = engine::PreferencesStore::open(dir_ / "prefs.sqlite");
        engine::PlayerPrefs::bind(prefs_.get());
    }

    /// A fresh engine with the game's systems and scenes; nothing loaded yet.
    void makeEngine(engine::Vec2 screen = {1280, 720}) {
        engine_.reset();
        services_ = engine::RecordingPlatformServices();
        engine_ = std::make_unique<engine::Engine>(5);
        engine::Engine& e = *engine_;
        engine::PlatformHub& hub = e.system<engine::PlatformHub>();
        hub.services = &services_;
        hub.billing = store_.get();
        e.installSystem<engine::SimulatedStoreDelivery>(e, *store_, false);
        game::SystemsSetup setup;
        setup.width = static_cast<int>(screen.x);
        setup.height = static_cast<int>(screen.y);
        setup.settings = &settings_;
        game::installGameSystems(e, setup);
        game::registerScenes(e);
    }

    /// Loads the home scene and runs its first frame (the scene-start steps).
    void loadHome(engine::Vec2 screen = {1280, 720}) {
        makeEngine(screen);
        engine_->loadScene("Home");
        step(1);
    }
    /// As a new launch straight into the home scene, over the same data and store account.
    void restart() {
        engine_.reset();
        openPrefs();
        loadHome();
    }

    engine::Engine& e() { return *engine_; }
    void step(int frames = 1) { engine_->stepFrames(frames); }
    void seconds(double s) { engine_->stepFrames(static_cast<int>(s * 60 + 0.5)); }

    engine::GameObject* anyObject(const std::string& name) {
        engine::GameObject* found = nullptr;
        engine_->forEachObject([&](engine::GameObject& o) {
            if (!found && o.name() == name && !o.isDestroyed()) found = &o;
            return !found;
        });
        return found;
    }
    engine::GameObject& object(const std::string& name) {
        engine::GameObject* o = anyObject(name);
        if (!o) throw std::runtime_error("test: no object '" + name + "'");
        return *o;
    }
    template <class T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error("test: '" + name + "' lacks the component");
        return *c;
    }
    bool active(const std::string& name) { return object(name).activeInHierarchy(); }
    /// Taps a button as the driver's click does, then runs one frame.
    bool click(const std::string& name) {
        bool clicked = engine::clickButton(object(name));
        step(1);
        return clicked;
    }
    std::string text(const std::string& name) {
        return engine::describeUiObject(object(name)).text.value_or("<no label>");
    }
    float localY(const std::string& name) { return object(name).transform().localPosition().y; }

    std::string decrypted(const std::string& key) {
        return game::Cripto::DecryptText(engine::PlayerPrefs::getString(key, ""));
    }
    void storeCoins(int coins) {
        engine::PlayerPrefs::setString("Coin", game::Cripto::EncryptText(std::to_string(coins)));
    }
    void storeHearts(int hearts) {
        engine::PlayerPrefs::setString("Exilar", game::Cripto::EncryptText(std::to_string(hearts)));
    }
    /// A launch after the first: the grant has run and the policy is accepted.
    void acceptedBefore(int coins = 10, int hearts = 7) {
        engine::PlayerPrefs::setInt("isFirst", 0);
        engine::PlayerPrefs::setInt("Accept_Private_Policy", 1);
        storeCoins(coins);
        storeHearts(hearts);
    }

    int logLines(const std::string& part) const {
        int n = 0;
        for (const auto& l : log_) n += l.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path dir_;
    game::GameSettings settings_;
    std::string signingKey_;
    std::unique_ptr<engine::PreferencesStore> prefs_;
    std::unique_ptr<engine::SimulatedStore> store_;
    engine::RecordingPlatformServices services_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> log_;
    int sink_ = 0;
};

}  // namespace menus_test
