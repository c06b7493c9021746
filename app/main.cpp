// The pondrel program: the game in a window, headless under the automation driver or the bot,
// and the support tool that dumps the stored preferences.

#include <iostream>
#include <string>
#include <vector>

#include "ads_commands.h"
#include "automation_driver.h"
#include "billing_commands.h"
#include "bot.h"
#include "game_runtime.h"
#include "options.h"
#include "platform_commands.h"
#include "prefs_commands.h"
#include "prefs_dump.h"
#include "replay_player.h"
#include "ui_commands.h"
#include "window_run.h"

namespace {

// Runs the game headless under driver requests read from standard input, with answers on standard
// output. The driver's exit status becomes the program's.
int runAutomation(const pondrel::Options& options) {
    auto recorder = std::make_unique<engine::RecordingPlatformServices>();
    // Taken before the move: ownership passes to the runtime but the object stays where it is, so
    // the reference holds as long as the runtime lives.
    const engine::RecordingPlatformServices& recorded = *recorder;
    pondrel::GameRuntime runtime(options, std::move(recorder));
    pondrel::AutomationDriver driver(runtime.engine());
    pondrel::registerPrefsCommand(driver, runtime.prefs());
    pondrel::registerUiCommands(driver, runtime);
    pondrel::registerPlatformCommand(driver, recorded);
    pondrel::registerBillingCommand(driver, runtime.store());
    pondrel::registerAdsCommand(driver, runtime.engine());
    driver.registerCommand("screenshot", [](const engine::Json&) -> engine::Json {
        throw pondrel::AutomationError("screenshot needs a window: run without --headless");
    });
    // Recording starts before start(), so the replay includes the load of the first scene.
    if (options.recordPath) {
        runtime.startRecording(*options.recordPath, "driver");
        pondrel::recordDriverRequests(driver, runtime);
    }
    runtime.start();
    int status = driver.run(std::cin, std::cout);
    runtime.finishRecording();
    return status;
}

}  // namespace

// Returns 2 for a usage error and 1 for a StartupError; otherwise the chosen mode gives the
// status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    pondrel::Options options;
    try {
        options = pondrel::parseOptions(args);
    } catch (const pondrel::UsageError& e) {
        std::cerr << "pondrel: " << e.what() << "\n" << pondrel::usageText();
        return 2;
    }
    if (options.help) {
        std::cout << pondrel::usageText();
        return 0;
    }
    try {
        // The order of these tests decides when several modes are given: the preferences dump wins
        // over all, then, headless, replay over automation over bot. Without --headless everything
        // else goes to runWindowed().
        if (options.prefsDump) return pondrel::runPrefsDump(options, std::cout, std::cerr);
        if (options.headless && options.replayPath) {
            return pondrel::runReplayHeadless(options, std::cout, std::cerr);
        }
        if (options.headless && options.automation) return runAutomation(options);
        if (options.headless && options.bot) {
            pondrel::GameRuntime runtime(options,
                                         std::make_unique<engine::RecordingPlatformServices>());
            pondrel::BotOptions bot;
            // Only options that were given replace the defaults in BotOptions, 120 seconds and
            // skill 1.
            if (options.botSeconds) bot.seconds = *options.botSeconds;
            if (options.botSkill) bot.skill = *options.botSkill;
            bot.stats = options.botStats;
            bot.continues = options.botContinues;
            // Sends the bot's input through the runtime, because events handed straight to the
            // engine would be absent from the replay.
            bot.input.queuePointer = [&runtime](const engine::PointerEvent& e) {
                runtime.queuePointer(e);
            };
            bot.input.loadScene = [&runtime](const std::string& s) { runtime.loadScene(s); };
            // start() is not called in this mode. The bot loads its own scene through the callback
            // above, so recording has to begin before it runs.
            if (options.recordPath) runtime.startRecording(*options.recordPath, "bot");
            int status = pondrel::runBotCommand(runtime.engine(), bot, std::cout);
            runtime.finishRecording();
            return status;
        }
        // Reached only when --headless came without a mode to run.
        if (options.headless) {
            std::cerr << "pondrel: --headless needs --automation, --bot or --replay\n"
                      << pondrel::usageText();
            return 2;
        }
        return pondrel::runWindowed(options);
    } catch (const pondrel::StartupError& e) {
        std::cerr << "pondrel: " << e.what() << "\n";
        return 1;
    }
}
