#pragma once
// The real runtime, headless, started at the splash as a launch would: a fresh data folder,
// the recorded platform services, every scene registered. Helpers find objects, tap buttons
// and read the preferences through the same paths the automation driver uses.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_automation.h"
#include "game_runtime.h"
#include "tests/support/temp_folder.h"

namespace menus_test {

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        sink_ = engine::Log::addSink([this](const engine::LogLine& l) { log_.push_back(l.text); });
        dir_ = pondrel_test::makeTempFolder("pondrel-menus");
    }
    void TearDown() override {
        runtime_.reset();
        std::filesystem::remove_all(dir_);
        engine::Log::removeSink(sink_);
        engine::Log::setStderrEnabled(true);
    }

    /// Starts the runtime (again, on the same data folder) and lets the splash reach "Home".
    void launch(std::uint64_t seed = 5) {
        runtime_.reset();
        pondrel::Options options;
        options.headless = options.automation = true;
        options.dataDir = dir_;
        options.seed = seed;
        auto services = std::make_unique<engine::RecordingPlatformServices>();
        services_ = services.get();
        runtime_ = std::make_unique<pondrel::GameRuntime>(options, std::move(services));
        runtime_->start();
        for (int i = 0; i < 600 && e().activeSceneName() != "Home"; ++i) step(1);
        step(1);
        ASSERT_EQ(e().activeSceneName(), "Home");
        // A first launch asks for the privacy policy before the menus' buttons show.
        if (engine::PlayerPrefs::getInt("Accept_Private_Policy", 0) != 1) {
            step(60);
            ASSERT_TRUE(engine::clickButton(object("PrivacyAcceptButton")));
            step(60);
        }
    }
    /// Loads a scene as a button would and runs its first frame.
    void load(const std::string& scene) {
        e().loadScene(scene);
        step(1);
    }

    engine::Engine& e() { return runtime_->engine(); }
    void step(int frames = 1) { e().stepFrames(frames); }
    engine::GameObject& object(const std::string& name) {
        engine::GameObject* o = e().find(name);
        if (!o) throw std::runtime_error("test: no active object '" + name + "'");
        return *o;
    }
    /// Taps the button and runs the frame that follows.
    void click(const std::string& name) {
        ASSERT_TRUE(engine::clickButton(object(name))) << name;
        step(1);
    }
    std::string text(const std::string& name) {
        return engine::describeUiObject(object(name)).text.value_or("<no label>");
    }
    int pref(const std::string& key, int otherwise = -1000) {
        return engine::PlayerPrefs::getInt(key, otherwise);
    }
    template <class T>
    std::vector<T*> all() {
        std::vector<T*> out;
        e().forEachObject([&](engine::GameObject& o) {
            if (T* c = o.getComponent<T>(); c && !o.isDestroyed()) out.push_back(c);
            return true;
        });
        return out;
    }
    int logLines(const std::string& part) const {
        int n = 0;
        for (const auto& l : log_) n += l.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path dir_;
    std::unique_ptr<pondrel::GameRuntime> runtime_;
    engine::RecordingPlatformServices* services_ = nullptr;
    std::vector<std::string> log_;
    int sink_ = -1;
};

}  // namespace menus_test
