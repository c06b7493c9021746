// The music baked into the assets: the same loops the synthesiser makes, decoded off the frame
// loop, and started by the play scene's music player on the first frame they are ready.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/audio/game_music_player.h"
#include "game/music/composed_music.h"

namespace {

// RMS difference over the first second, relative to the synthesised loop's RMS.
double relativeError(const engine::AudioClip& baked, const engine::AudioClip& made) {
    const std::size_t n = std::min<std::size_t>(baked.samples().size(),
                                                static_cast<std::size_t>(made.sampleRate()) * 2);
    double diff = 0, ref = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = baked.samples()[i] - made.samples()[i];
        diff += d * d;
        ref += double(made.samples()[i]) * made.samples()[i];
    }
    return std::sqrt(diff / ref);
}

TEST(MusicLibrary, BakedLoopsAreTheSynthesisedMusic) {
    game::MusicLibrary library;
    library.waitForAll();
    struct Case {
        const engine::AudioClip* baked;
        engine::AudioClip made;
    };
    for (const Case& c :
         {Case{library.menu(), game::menuMusic()}, Case{library.game(), game::gameMusic()}}) {
        ASSERT_NE(c.baked, nullptr);
        EXPECT_EQ(c.baked->channels(), c.made.channels());
        EXPECT_EQ(c.baked->sampleRate(), c.made.sampleRate());
        EXPECT_EQ(c.baked->frameCount(), c.made.frameCount()) << "a loop keeps its exact length";
        EXPECT_LT(relativeError(*c.baked, c.made), 0.15);
    }
}

class MusicPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::setStderrEnabled(false); }
    void TearDown() override {
        engine::Log::setStderrEnabled(true);
        ::unsetenv("SDL_AUDIODRIVER");
    }
    game::GameMusicPlayer& player(engine::Engine& e, std::shared_ptr<game::MusicLibrary> lib,
                                  engine::AudioOutputKind output) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        e.installSystem<engine::AudioEngineSystem>(output);
        return e.createObject("GameMusic").addComponent<game::GameMusicPlayer>(std::move(lib));
    }
};

TEST_F(MusicPlayerTest, StartsTheLoopOnTheFirstFrameItIsReady) {
    engine::Engine e;
    auto library = std::make_shared<game::MusicLibrary>();
    game::GameMusicPlayer& p = player(e, library, engine::AudioOutputKind::Device);
    if (e.system<engine::AudioEngineSystem>().audio().output() != engine::AudioOutputKind::Device) {
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    library->waitForAll();
    e.stepFrames(1);
    ASSERT_TRUE(p.started());
    auto* source = p.gameObject().getComponent<engine::AudioSourceComponent>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->source().isPlaying());
    EXPECT_TRUE(source->source().loop());
    EXPECT_NEAR(source->source().clip().length(), game::gameMusic().length(), 1e-3);
}

TEST_F(MusicPlayerTest, MissingMusicLogsOnceAndTheFramesGoOn) {
    std::vector<std::string> errors;
    int sink = engine::Log::addSink([&](const engine::LogLine& l) {
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    });
    engine::Engine e;
    auto library = std::make_shared<game::MusicLibrary>("/nonexistent/pondrel-music");
    game::GameMusicPlayer& p = player(e, library, engine::AudioOutputKind::Device);
    library->waitForAll();
    e.stepFrames(5);
    engine::Log::removeSink(sink);
    EXPECT_FALSE(p.started());
    ASSERT_EQ(errors.size(), 2u);  // the game loop and the menu loop, once each
    EXPECT_NE(errors[0].find("pondrel-music"), std::string::npos) << errors[0];
}

TEST_F(MusicPlayerTest, TheNullOutputPlaysTheLoopToo) {
    engine::Engine e;
    auto library = std::make_shared<game::MusicLibrary>();
    game::GameMusicPlayer& p = player(e, library, engine::AudioOutputKind::Null);
    library->waitForAll();
    e.stepFrames(1);
    EXPECT_TRUE(p.started());
    EXPECT_EQ(e.system<engine::AudioEngineSystem>().audio().playingCount(), 1u);
}

}  // namespace
