// What a phone does to the app, through the driver's `lifecycle` command and the real runtime:
// background pauses a game and its sound and makes the preferences durable, foreground brings
// the sound back and keeps the pause, low memory drops rebuildable caches, terminating commits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "automation_driver.h"
#include "driver_fixture.h"
#include "engine/audio/audio_components.h"
#include "engine/core/app_lifecycle.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/prefs/preferences_store.h"
#include "engine/text/text_engine.h"
#include "engine/ui/event_system.h"
#include "game_runtime.h"
#include "lifecycle_commands.h"
#include "prefs_commands.h"
#include "support/temp_folder.h"
#include "ui_commands.h"

using engine::Json;

namespace {

// Runs the real runtime headlessly through JSON lines handed to the automation driver and checks
// how pause state, sound, preferences and text caches react to lifecycle events. The tests send an
// event, then read its effect both from the JSON answers and from the engine systems themselves.
// All helpers work on the inherited `runtime_`, `driver_` and `dir_`, so nothing here may be used
// before the launch in `SetUp`. A test that needs a game under way calls `startPlaying` first,
// because the launch only opens the scene.
class LifecycleAutomation : public pondrel_test::DriverFixture {
  protected:
    void SetUp() override {
        pondrel::Options options;
        options.seed = 24;
        options.startScene = "Game";
        // The lambda reads `driver_` and `runtime_` when it is called, not when it is made, so
        // both must exist by the time the launch runs it.
        launch("pondrel-lifecycle", options, nullptr,
               [this] { pondrel::registerLifecycleCommand(*driver_, *runtime_); });
    }
    void startPlaying() {
        ask(R"({"cmd":"step","frames":2})");
        // The rectangle is used as x, y, width, height, and the tap goes to its centre: [100, 200,
        // 80, 40] would give x 140 and y 220.
        Json pad = ask(R"({"cmd":"objects","name":"Pad"})").at("objects")[0].at("screenRect");
        std::string at = "\"x\":" + std::to_string(pad[0].asDouble() + pad[2].asDouble() / 2) +
                         ",\"y\":" + std::to_string(pad[1].asDouble() + pad[3].asDouble() / 2);
        ask(R"({"cmd":"pointer","phase":"down",)" + at + "}");
        ask(R"({"cmd":"pointer","phase":"up",)" + at + "}");
        ask(R"({"cmd":"advance","seconds":2})");
    }
    engine::AudioSystem& audio() {
        return runtime_->engine().system<engine::AudioEngineSystem>().audio();
    }
    /// The loudest sample of the next tenth of a second as the sound card would get it.
    float loudness() {
        // 4410 frames at 44100 Hz are a tenth of a second, with two floats per frame for left and
        // right.
        std::vector<float> stereo(2 * 4410);
        audio().renderMix(stereo, 44100);
        float peak = 0;
        for (float s : stereo) peak = std::max(peak, std::abs(s));
        return peak;
    }
    /// What the store's main file holds on its own, as after a power cut that lost the
    /// journal: a copy of the file without its write-ahead log.
    std::optional<std::string> stringInMainFile(const std::string& key) {
        std::filesystem::path copy = dir_ / "main-file-only.sqlite";
        // `copy_file` fails when its target exists, so the copy left by an earlier call in the
        // same test has to go first.
        std::filesystem::remove(copy);
        std::filesystem::copy_file(dir_ / "prefs.sqlite", copy);
        auto store = engine::PreferencesStore::openReadOnly(copy);
        // A copy that cannot be opened and a key that is not in it both come back as `nullopt`.
        return store ? store->findString(key) : std::nullopt;
    }
};

TEST_F(LifecycleAutomation, BackgroundPausesTheGameMutesItAndForegroundKeepsThePause) {
    startPlaying();
    ASSERT_FALSE(shown("PauseOverlay"));
    // A steady tone on the effects group stands for whatever the scene plays.
    std::vector<float> tone(44100);
    // 0.06 radians per sample at 44100 Hz is a tone of about 421 Hz with a peak of 0.5.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 0.06f);
    engine::AudioSource source(audio());
    source.setClip(engine::AudioClip::fromSamples("tone", tone, 1, 44100));
    // The clip lasts one second; looping rules out its end as a cause of silence.
    source.setLoop(true);
    source.setGroup("SFX");
    source.play();
    ASSERT_GT(loudness(), 0.001f);
    // One frame moves the source off its start, so a jump back to zero would show in the later
    // comparisons.
    ask(R"({"cmd":"step","frames":1})");
    float placeBefore = source.time();
    std::string score =
        ask(R"({"cmd":"objects","name":"ScoreText"})").at("objects")[0].at("text").asString();

    Json bg = ask(R"({"cmd":"lifecycle","event":"background"})");
    EXPECT_EQ(bg.at("timeScale").asDouble(), 0.0);
    EXPECT_TRUE(audio().suspended());
    // Compared exactly: a suspended mix must be true silence, not merely quiet.
    EXPECT_EQ(loudness(), 0.0f);
    ask(R"({"cmd":"advance","seconds":0.25})");
    EXPECT_FLOAT_EQ(source.time(), placeBefore) << "the sound keeps its place";
    EXPECT_TRUE(source.isPlaying());
    ask(R"({"cmd":"advance","seconds":3})");
    EXPECT_TRUE(shown("PauseOverlay"));
    EXPECT_EQ(ask(R"({"cmd":"objects","name":"ScoreText"})").at("objects")[0].at("text").asString(),
              score);

    Json fg = ask(R"({"cmd":"lifecycle","event":"foreground"})");
    EXPECT_FALSE(audio().suspended());
    EXPECT_GT(loudness(), 0.001f);
    EXPECT_EQ(fg.at("timeScale").asDouble(), 0.0) << "the game waits for the player";
    ask(R"({"cmd":"step","frames":5})");
    EXPECT_TRUE(shown("PauseOverlay"));
    EXPECT_TRUE(ask(R"({"cmd":"click","name":"PauseResumeButton"})").at("clicked").asBool());
    ask(R"({"cmd":"step","frames":1})");
    EXPECT_FALSE(shown("PauseOverlay"));
    EXPECT_EQ(ask(R"({"cmd":"state"})").at("timeScale").asDouble(), 1.0);
    ask(R"({"cmd":"step","frames":6})");
    // Only the 1 + 6 frames stepped after the resume click count, about 0.117 s. The 5 frames
    // stepped under the overlay and the samples rendered by `loudness` must not move the source.
    EXPECT_NEAR(source.time(), placeBefore + 7.0f / 60, 1e-4)
        << "the sound plays on from its place";
}

TEST_F(LifecycleAutomation, BackgroundMakesEveryPreferenceWriteDurable) {
    ask(R"({"cmd":"prefs","set":"LifecycleProbe","string":"kept"})");
    // Without this check the later one would prove nothing, since the value could have reached the
    // main file before the event.
    ASSERT_FALSE(stringInMainFile("LifecycleProbe")) << "a plain write waits in the journal";
    ask(R"({"cmd":"lifecycle","event":"background"})");
    EXPECT_EQ(stringInMainFile("LifecycleProbe"), "kept");
}

TEST_F(LifecycleAutomation, TerminatingCommitsTheStoreAndEndsTheLoop) {
    ask(R"({"cmd":"prefs","set":"LifecycleProbe","string":"last"})");
    EXPECT_FALSE(runtime_->terminating());
    // The runtime is still alive when the file is read below, so the commit has to come from the
    // event itself and not from teardown.
    runtime_->appEvent(engine::AppEvent::Terminating);
    EXPECT_TRUE(runtime_->terminating());
    EXPECT_EQ(stringInMainFile("LifecycleProbe"), "last");
}

TEST_F(LifecycleAutomation, EachHalfOfAChangeActsOnceAndRepeatsAreDropped) {
    startPlaying();
    auto& lifecycle = runtime_->engine().system<engine::AppLifecycle>();
    ask(R"({"cmd":"lifecycle","event":"background"})");
    ask(R"({"cmd":"lifecycle","event":"background"})");
    EXPECT_EQ(lifecycle.count(engine::AppEvent::WillEnterBackground), 1);
    // The command sends only the first half of the change, and that half alone already puts the
    // app in the background.
    EXPECT_EQ(lifecycle.count(engine::AppEvent::DidEnterBackground), 0);
    EXPECT_TRUE(lifecycle.inBackground());
    ask(R"({"cmd":"lifecycle","event":"foreground"})");
    ask(R"({"cmd":"lifecycle","event":"foreground"})");
    EXPECT_EQ(lifecycle.count(engine::AppEvent::WillEnterForeground), 1);
    EXPECT_FALSE(lifecycle.inBackground());
    EXPECT_FALSE(audio().suspended());
}

TEST_F(LifecycleAutomation, LowMemoryDropsTextLayoutsAndTheNextFrameMakesThemAgain) {
    startPlaying();
    // Headless nothing is drawn, so the layouts a window would have made are made here.
    engine::TextEngine& text = runtime_->engine().system<engine::EventSystem>().textEngine();
    // `held` is kept across the cache drop so that its glyphs can be compared with a fresh layout
    // at the end.
    auto held = text.layout("امتیاز ۱۲", engine::TextStyle{});
    text.layout("Score : 12", engine::TextStyle{});
    ASSERT_EQ(text.cacheStats().entries, 2u);
    // Asking for each glyph fills the atlas, which gives the event pages to drop.
    for (const auto& g : held->glyphs) text.glyph(*held, g);
    ASSERT_FALSE(text.atlasPages().empty());
    const auto generation = text.glyphGeneration();
    Json before = ask(R"({"cmd":"objects","name":"BulletText"})").at("objects")[0];
    ask(R"({"cmd":"lifecycle","event":"lowMemory"})");
    EXPECT_EQ(text.cacheStats().entries, 0u);
    EXPECT_TRUE(text.atlasPages().empty()) << "the glyph atlas is emptied";
    EXPECT_GT(text.glyphGeneration(), generation);
    ask(R"({"cmd":"step","frames":1})");
    Json after = ask(R"({"cmd":"objects","name":"BulletText"})").at("objects")[0];
    EXPECT_EQ(after.at("text").asString(), before.at("text").asString());
    EXPECT_EQ(after.at("screenRect").dump(), before.at("screenRect").dump());
    // A layout still held stays valid; asked again, it is made anew with the same result.
    auto again = text.layout("امتیاز ۱۲", engine::TextStyle{});
    EXPECT_EQ(again->glyphs.size(), held->glyphs.size());
    // The count went from 2 to 0 and now to 1: only the text asked for again returns to the cache.
    EXPECT_EQ(text.cacheStats().entries, 1u);
}

TEST_F(LifecycleAutomation, UnknownEventsAndAContextLossWithoutAWindowAreRefused) {
    // In turn: no event, an unknown name, a number in place of a name, and a known event that
    // needs a window.
    for (const char* line :
         {R"({"cmd":"lifecycle"})", R"({"cmd":"lifecycle","event":"sleep"})",
          R"({"cmd":"lifecycle","event":3})", R"({"cmd":"lifecycle","event":"contextLost"})"}) {
        Json a = Json::parse(driver_->handleLine(line));
        EXPECT_FALSE(a.at("ok").asBool()) << line;
        EXPECT_TRUE(a.at("error").isString()) << line;
    }
    // A refused line must leave the lifecycle state untouched.
    EXPECT_FALSE(runtime_->engine().system<engine::AppLifecycle>().inBackground());
}

}  // namespace
