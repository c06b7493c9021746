#pragma once
// A fresh preferences store bound to PlayerPrefs, an engine for random draws, the build's
// cipher salt and a key directory, all in a temporary directory per test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/cripto.h"
#include "tests/support/temp_folder.h"

namespace state_test {

/// The salt of the build settings ("cipherSalt": "0102030405060708").
inline constexpr game::Cripto::Salt kSettingsSalt = {1, 2, 3, 4, 5, 6, 7, 8};

class StateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = pondrel_test::makeTempFolder("pondrel-state");
        engine::Log::setStderrEnabled(false);
        engine_ = std::make_unique<engine::Engine>(7);
        game::Cripto::configureSalt(kSettingsSalt);
        game::Cripto::configureKeyDirectory(dir_ / "keys");
        reopen();
    }

    void TearDown() override {
        engine::PlayerPrefs::bind(nullptr);
        store_.reset();
        engine_.reset();
        engine::Log::setStderrEnabled(true);
        std::filesystem::remove_all(dir_);
    }

    /// Closes the store and opens it again, as a restart of the app would.
    void reopen() {
        engine::PlayerPrefs::bind(nullptr);
        store_.reset();
        store_ = engine::PreferencesStore::open(storePath());
        engine::PlayerPrefs::bind(store_.get());
    }

    std::filesystem::path storePath() const { return dir_ / "prefs.db"; }
    engine::PreferencesStore& store() { return *store_; }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::PreferencesStore> store_;
};

}  // namespace state_test
