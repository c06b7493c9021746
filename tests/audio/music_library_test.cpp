// The music library: the composed loops rendered off the frame loop, and started by the play
// scene's music player on the first frame they are ready.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/audio/game_music_player.h"
#include "game/audio/menu_music_loader.h"
#include "game/music/composed_music.h"

namespace {

// Renders each loop a second time on the test's thread and expects the library's clip to decode to
// exactly the same samples, so the worker must not alter the result.
TEST(MusicLibrary, RendersTheComposedLoopsOnAWorker) {
    game::MusicLibrary library;
    library.waitForAll();
    struct Case {
        // Points at a clip held by the library, which therefore has to outlive the cases.
        const engine::AudioClip* rendered;
        engine::AudioClip made;
    };
    for (const Case& c :
         {Case{library.menu(), game::menuMusic()}, Case{library.game(), game::gameMusic()}}) {
        // After waitForAll() a null pointer would mean the render failed; stopping here keeps the
        // lines below from dereferencing it.
        ASSERT_NE(c.rendered, nullptr);
        EXPECT_EQ(c.rendered->name(), c.made.name());
        ASSERT_TRUE(c.rendered->isStreamed()) << c.made.name();
        EXPECT_EQ(c.rendered->frameCount(), c.made.frameCount()) << c.made.name();
        EXPECT_EQ(c.rendered->decoded(), c.made.decoded()) << c.made.name();
    }
}

TEST(MusicLibrary, AskingNeverWaitsForTheWorker) {
    // A render held back until the test lets it go: asking meanwhile reads null at once.
    std::atomic<bool> release{false};
    // The lambda refers to release, which is declared before the library and so is destroyed after
    // it.
    auto slow = [&release] {
        while (!release) std::this_thread::yield();
        return engine::AudioClip::fromSamples("slow", std::vector<float>(64, 0.0f), 1, 8000);
    };
    game::MusicLibrary library(slow, slow);
    // These checks are non-fatal on purpose of order: returning before release is set could leave
    // a worker spinning on the flag.
    EXPECT_EQ(library.menu(), nullptr);
    EXPECT_EQ(library.game(), nullptr);
    release = true;
    library.waitForAll();
    ASSERT_NE(library.menu(), nullptr);
    EXPECT_EQ(library.menu()->name(), "slow");
}

class MusicPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::setStderrEnabled(false); }
    void TearDown() override {
        // The stderr switch is static, so it is turned back on here, even after a fatal assertion,
        // for the tests that follow.
        engine::Log::setStderrEnabled(true);
        ::unsetenv("SDL_AUDIODRIVER");
    }
    game::GameMusicPlayer& player(engine::Engine& e, std::shared_ptr<game::MusicLibrary> lib,
                                  engine::AudioOutputKind output) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The driver variable has to be set before this, since SDL reads it when audio is
        // initialised.
        e.installSystem<engine::AudioEngineSystem>(output);
        // The player lives on an object created by the engine, so the returned reference must not
        // be used after the engine is gone.
        return e.createObject("GameMusic").addComponent<game::GameMusicPlayer>(std::move(lib));
    }
};

TEST_F(MusicPlayerTest, StartsTheLoopOnTheFirstFrameItIsReady) {
    engine::Engine e;
    auto library = std::make_shared<game::MusicLibrary>();
    game::GameMusicPlayer& p = player(e, library, engine::AudioOutputKind::Device);
    // A device that cannot be opened falls back to another output, and then there is nothing to
    // test on the device path.
    if (e.system<engine::AudioEngineSystem>().audio().output() != engine::AudioOutputKind::Device) {
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    // With the render already finished, a single frame must be enough to start the music.
    library->waitForAll();
    e.stepFrames(1);
    ASSERT_TRUE(p.started());
    auto* source = p.gameObject().getComponent<engine::AudioSourceComponent>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->source().isPlaying());
    EXPECT_TRUE(source->source().loop());
    EXPECT_NEAR(source->source().clip().length(), game::gameMusic().length(), 1e-3);
}

TEST_F(MusicPlayerTest, AFailedRenderLogsOnceAndTheFramesGoOn) {
    std::vector<std::string> errors;
    // The sink writes into errors, so it is removed before that vector goes out of scope.
    int sink = engine::Log::addSink([&](const engine::LogLine& l) {
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    });
    engine::Engine e;
    // The return type is spelled out because a body that only throws would be deduced as void.
    auto broken = []() -> engine::AudioClip { throw std::runtime_error("no synthesiser"); };
    auto library = std::make_shared<game::MusicLibrary>(broken, broken);
    game::GameMusicPlayer& p = player(e, library, engine::AudioOutputKind::Device);
    library->waitForAll();
    // Several frames are stepped so that an error repeated per frame would push the count past
    // two.
    e.stepFrames(5);
    engine::Log::removeSink(sink);
    EXPECT_FALSE(p.started());
    ASSERT_EQ(errors.size(), 2u);  // the game loop and the menu loop, once each
    for (const char* loop : {"menuMusic", "gameMusic"}) {
        // Searches all the lines, so the test does not depend on which loop reports first. The
        // line must carry both the loop's name and the exception's text.
        const bool named = std::ranges::any_of(errors, [loop](const std::string& line) {
            return line.find(loop) != std::string::npos &&
                   line.find("no synthesiser") != std::string::npos;
        });
        EXPECT_TRUE(named) << loop;
    }
}

TEST_F(MusicPlayerTest, TheNullOutputPlaysTheLoopToo) {
    engine::Engine e;
    auto library = std::make_shared<game::MusicLibrary>();
    game::GameMusicPlayer& p = player(e, library, engine::AudioOutputKind::Null);
    library->waitForAll();
    e.stepFrames(1);
    EXPECT_TRUE(p.started());
    // Exactly one source plays, so the menu loop must not start beside the game loop.
    EXPECT_EQ(e.system<engine::AudioEngineSystem>().audio().playingCount(), 1u);
}

TEST_F(MusicPlayerTest, TheMenuLoopReplacesItsStandInThenThePlaySceneLoopIsRendered) {
    std::atomic<bool> gameRendered{false};
    auto menu = [] {
        // 800 samples at 8000 Hz make a 0.1 s clip, cheap to build and recognised by its name
        // below.
        return engine::AudioClip::fromSamples("menuLoop", std::vector<float>(800, 0.1f), 1, 8000);
    };
    auto game = [&gameRendered] {
        gameRendered = true;
        return engine::AudioClip::fromSamples("gameLoop", std::vector<float>(800, 0.1f), 1, 8000);
    };
    // Both render functions are replaced, so no real music is synthesised and gameRendered shows
    // when the second one ran.
    auto library = std::make_shared<game::MusicLibrary>(menu, game);
    engine::Engine e;
    e.installSystem<engine::AudioEngineSystem>(engine::AudioOutputKind::Null);
    engine::GameObject& o = e.createObject("MusicManager");
    auto& source = o.addComponent<engine::AudioSourceComponent>(
        engine::AudioClip::fromSamples("standIn", std::vector<float>(800, 0.0f), 1, 8000));
    source.setLoop(true);
    source.play();
    o.addComponent<game::MenuMusicLoader>(library);
    // The first frame starts the render on the library's worker; frames go on until it is in.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source.source().clip().name() != "menuLoop" &&
           std::chrono::steady_clock::now() < until) {
        // Stepping frames is what lets the finished clip be taken up; the yield gives the worker
        // time to finish it.
        e.stepFrames(1);
        std::this_thread::yield();
    }
    ASSERT_EQ(source.source().clip().name(), "menuLoop");
    EXPECT_TRUE(source.isPlaying()) << "the swap keeps the music playing";
    while (!gameRendered && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    // The test never calls library->game() and steps no frames during this last wait, so the
    // render must have been set going by the menu loop's part.
    EXPECT_TRUE(gameRendered) << "the play scene's loop is rendered before it is asked for";
}

}  // namespace
