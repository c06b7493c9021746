#pragma once
// The real runtime, headless, with the driver's prefs and UI commands wired as the program wires
// them, on a data folder of its own: the base of the tests that play through the driver.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "automation_driver.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/platform/platform_services.h"
#include "game_runtime.h"
#include "prefs_commands.h"
#include "tests/support/temp_folder.h"
#include "ui_commands.h"

namespace pondrel_test {

class DriverFixture : public ::testing::Test {
  protected:
    /// Starts the runtime with `options` on a fresh folder named after `prefix`; `wire` registers
    /// the test's further driver commands before the runtime starts.
    void launch(std::string_view prefix, pondrel::Options options,
                std::unique_ptr<engine::RecordingPlatformServices> services = nullptr,
                const std::function<void()>& wire = {}) {
        engine::Log::setStderrEnabled(false);
        dir_ = makeTempFolder(prefix);
        options.headless = options.automation = true;
        options.dataDir = dir_;
        if (!services) services = std::make_unique<engine::RecordingPlatformServices>();
        runtime_ = std::make_unique<pondrel::GameRuntime>(options, std::move(services));
        driver_ = std::make_unique<pondrel::AutomationDriver>(runtime_->engine());
        pondrel::registerPrefsCommand(*driver_, runtime_->prefs());
        pondrel::registerUiCommands(*driver_, *runtime_);
        if (wire) wire();
        runtime_->start();
    }
    void TearDown() override {
        driver_.reset();
        runtime_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        engine::Log::setStderrEnabled(true);
    }
    /// The driver's answer to `line`, which must be accepted.
    engine::Json ask(const std::string& line) {
        engine::Json a = engine::Json::parse(driver_->handleLine(line));
        EXPECT_TRUE(a.at("ok").asBool()) << line << " -> " << a.dump();
        return a;
    }
    /// Whether exactly one active object has this name.
    bool shown(const std::string& name) {
        return ask(R"({"cmd":"objects","name":")" + name + R"("})").at("objects").size() == 1;
    }

    std::filesystem::path dir_;
    std::unique_ptr<pondrel::GameRuntime> runtime_;
    std::unique_ptr<pondrel::AutomationDriver> driver_;
};

}  // namespace pondrel_test
