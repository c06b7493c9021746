#include "game_runtime.h"

#include <random>

#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/cripto.h"

namespace pondrel {

namespace {
std::uint64_t freshSeed() {
    std::random_device rd;
    return (std::uint64_t(rd()) << 32) ^ rd();
}
}  // namespace

GameRuntime::GameRuntime(const Options& options, std::unique_ptr<engine::PlatformServices> services)
    : options_(options), services_(std::move(services)) {
    try {
        settings_ = game::GameSettings::load(game::GameSettings::defaultPath());
    } catch (const engine::DataFileError& e) {
        throw StartupError(std::string("build settings: ") + e.what());
    }
    auto dataDir = resolveDataDirectory(options_);
    try {
        prefs_ = engine::PreferencesStore::open(dataDir / "prefs.sqlite");
    } catch (const engine::PrefsError& e) {
        throw StartupError(std::string("data directory: ") + e.what());
    }
    engine::PlayerPrefs::bind(prefs_.get());
    game::Cripto::configureSalt(settings_.cipherSalt);
    game::Cripto::configureKeyDirectory(dataDir);

    std::uint64_t seed = options_.seed ? *options_.seed : freshSeed();
    engine::Log::info("random seed " + std::to_string(seed));
    engine_ = std::make_unique<engine::Engine>(seed);
}

GameRuntime::~GameRuntime() {
    engine_.reset();
    engine::PlayerPrefs::bind(nullptr);
}

void GameRuntime::start() {
    std::string first = options_.startScene ? *options_.startScene : "Splash";
    if (!engine_->hasScene(first)) throw StartupError("unknown scene '" + first + "'");
    engine_->loadScene(first);
}

}  // namespace pondrel
