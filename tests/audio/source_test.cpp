/*
 * Checks the playback state of AudioSource: when it plays, where its time stands and what its
 * setters accept. No sound is needed, so the clips are silent and just their length counts; the
 * clock moves when a test calls update on the AudioSystem with a chosen step. Frame counts are
 * worked out from clip length, step and pitch, and the checks often sit on both sides of the frame
 * where playback must end. The later tests cover lifetime: handles after the source is gone,
 * sources removed from the system's registry, and a source that outlives its system.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "test_support.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

TEST(AudioSource, StopsOnTheFrameTheClipLengthElapses) {
    struct Case {
        double length;
        float dt;
        int frames;
    };
    // The frame count is length divided by step, rounded up: 0.25 s at 0.02 s is 12.5, so the 13th
    // frame ends it. Where the division is exact, as with 60 frames of 1/60 s, rounding errors
    // must not add one more frame.
    const Case cases[] = {
        {1.0, 1.0f / 60, 60}, {0.5, 1.0f / 60, 30}, {0.25, 0.02f, 13},
        {2.0, 1.0f / 30, 60}, {0.1, 1.0f / 60, 6},  {1.5, 1.0f / 60, 90},
    };
    for (const Case& c : cases) {
        AudioSystem system;
        AudioSource source(system);
        source.setClip(audio_test::silentClip(c.length));
        source.play();
        // Runs one frame fewer than the expected count, so stopping early is told apart from
        // stopping late.
        for (int i = 1; i < c.frames; ++i) {
            system.update(c.dt);
            ASSERT_TRUE(source.isPlaying()) << c.length << " s stopped early at frame " << i;
        }
        system.update(c.dt);
        EXPECT_FALSE(source.isPlaying()) << c.length << " s still playing after " << c.frames;
        EXPECT_EQ(source.time(), 0.0f);
    }
}

TEST(AudioSource, TimeFollowsTheGameClockScaledByPitch) {
    AudioSystem system;
    AudioSource source(system);
    source.setClip(audio_test::silentClip(2.0));
    source.play();
    for (int i = 0; i < 30; ++i) system.update(1.0f / 60);
    EXPECT_NEAR(source.time(), 0.5f, 1e-5);
    source.setPitch(2.0f);
    // At pitch 2 these 30 frames cover 1.0 s of the clip, taking time from 0.5 to 1.5; the next 15
    // cover the last 0.5 s and end it.
    for (int i = 0; i < 30; ++i) system.update(1.0f / 60);
    EXPECT_NEAR(source.time(), 1.5f, 1e-5);
    for (int i = 0; i < 15; ++i) system.update(1.0f / 60);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, LoopKeepsPlayingAndWrapsTime) {
    AudioSystem system;
    AudioSource source(system);
    source.setClip(audio_test::silentClip(1.0));
    source.setLoop(true);
    source.play();
    for (int i = 0; i < 60; ++i) system.update(1.0f / 60);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.0f, 1e-5);
    // 75 frames are 1.25 s, one whole turn of the loop plus the 0.25 s expected below.
    for (int i = 0; i < 75; ++i) system.update(1.0f / 60);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25f, 1e-4);
    // Turning the loop off midway lets the current pass finish: 0.75 s remain, which is 45 frames.
    source.setLoop(false);
    for (int i = 0; i < 45; ++i) system.update(1.0f / 60);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, StopRewindsAndPlayRestartsFromTheBeginning) {
    AudioSystem system;
    AudioSource source(system);
    source.setClip(audio_test::silentClip(1.0));
    source.play();
    for (int i = 0; i < 20; ++i) system.update(1.0f / 60);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    // A stopped source must not gather time from later frames.
    system.update(1.0f / 60);
    EXPECT_EQ(source.time(), 0.0f);
    source.play();
    for (int i = 0; i < 20; ++i) system.update(1.0f / 60);
    source.play();  // restart while playing
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    // 59 frames must leave it playing and the 60th must end it, which shows that the 20 frames
    // before the restart no longer count.
    for (int i = 1; i < 60; ++i) system.update(1.0f / 60);
    EXPECT_TRUE(source.isPlaying());
    system.update(1.0f / 60);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, PlayWithoutClipDoesNothing) {
    AudioSystem system;
    AudioSource source(system);
    source.play();
    EXPECT_FALSE(source.isPlaying());
    // A default-constructed clip counts as no clip, so play has to leave the source stopped and
    // out of the playing count.
    source.setClip(AudioClip{});
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(system.playingCount(), 0u);
}

TEST(AudioSource, ChangingTheClipStopsPlaybackButTheSameClipDoesNot) {
    AudioSystem system;
    AudioSource source(system);
    // Both clips have the same length and the same silence, yet they must count as different: what
    // decides is which clip it is, not its content.
    AudioClip a = audio_test::silentClip(1.0), b = audio_test::silentClip(1.0);
    source.setClip(a);
    source.play();
    system.update(0.1);
    source.setClip(a);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.1f, 1e-6);
    source.setClip(b);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip(), b);
    source.play();
    EXPECT_TRUE(source.isPlaying());
}

TEST(AudioSource, SetTimeSeeksWithinTheClip) {
    AudioSystem system;
    AudioSource source(system);
    source.setClip(audio_test::silentClip(1.0));
    source.play();
    source.setTime(0.75f);
    EXPECT_FLOAT_EQ(source.time(), 0.75f);
    // From 0.75 s there are 15 frames left; 14 of them must keep it playing and the next one ends
    // it.
    for (int i = 1; i < 15; ++i) system.update(1.0f / 60);
    EXPECT_TRUE(source.isPlaying());
    system.update(1.0f / 60);
    EXPECT_FALSE(source.isPlaying());
    // Seeking also works on a stopped source, and the target is held between 0 and the clip
    // length.
    source.setTime(5.0f);
    EXPECT_FLOAT_EQ(source.time(), 1.0f);
    source.setTime(-1.0f);
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST(AudioSource, SettingsAreClamped) {
    AudioSystem system;
    AudioSource source(system);
    struct Case {
        float in, volume, pitch;
    };
    // The same input goes to both setters. Volume is held to 0..1 and pitch to 0.05..8, so 2
    // becomes volume 1 but stays pitch 2.
    const Case cases[] = {{-1, 0, 0.05f}, {0.5f, 0.5f, 0.5f}, {2, 1, 2}, {100, 1, 8}};
    for (const Case& c : cases) {
        source.setVolume(c.in);
        source.setPitch(c.in);
        EXPECT_FLOAT_EQ(source.volume(), c.volume) << c.in;
        EXPECT_FLOAT_EQ(source.pitch(), c.pitch) << c.in;
    }
}

TEST(AudioSource, RoutesOnlyToExistingGroups) {
    audio_test::LogCapture log;
    AudioSystem system;
    AudioSource source(system);
    EXPECT_EQ(source.group(), "Master");
    EXPECT_TRUE(source.setGroup("Music"));
    EXPECT_EQ(source.group(), "Music");
    // An unknown group is refused with false and one warning, and the earlier routing stays in
    // place.
    EXPECT_FALSE(source.setGroup("Voices"));
    EXPECT_EQ(source.group(), "Music");
    ASSERT_EQ(log.count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.lines.back().text, "audio source: no mixer group \"Voices\"; keeping \"Music\"");
}

TEST(AudioSource, HandleReadsEmptyOnceTheOwnerDestroysIt) {
    AudioSystem system;
    auto owned = std::make_unique<AudioSource>(system);
    engine::AudioSourceHandle handle = owned->handle();
    EXPECT_EQ(handle.get(), owned.get());
    EXPECT_EQ(system.sourceCount(), 1u);
    handle->setClip(audio_test::silentClip(1.0));
    handle->play();
    EXPECT_EQ(system.playingCount(), 1u);
    // The handle does not keep the source alive: after this it compares as null, and calling
    // through it throws instead of touching freed memory.
    owned.reset();
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_THROW(handle->play(), std::runtime_error);
    EXPECT_EQ(system.sourceCount(), 0u);
    EXPECT_EQ(system.playingCount(), 0u);
    system.update(1.0f / 60);  // the registry holds nothing dangling
    EXPECT_FALSE(engine::AudioSourceHandle{});
}

TEST(AudioSource, ManySourcesComeAndGoInAnyOrder) {
    AudioSystem system;
    std::vector<std::unique_ptr<AudioSource>> sources;
    AudioClip clip = audio_test::silentClip(0.5);
    for (int i = 0; i < 10; ++i) {
        sources.push_back(std::make_unique<AudioSource>(system));
        sources.back()->setClip(clip);
        sources.back()->play();
    }
    // Removes sources from the middle, the front and further back. The vector keeps null slots in
    // their place, hence the null test in the loop below.
    for (int i : {3, 0, 7}) sources[static_cast<std::size_t>(i)].reset();
    EXPECT_EQ(system.sourceCount(), 7u);
    EXPECT_EQ(system.playingCount(), 7u);
    for (int i = 0; i < 30; ++i) system.update(1.0f / 60);
    for (auto& s : sources) {
        if (s) {
            EXPECT_FALSE(s->isPlaying());
        }
    }
    // All remaining clips have already ended, so this also covers stopAll with nothing playing.
    system.stopAll();
    EXPECT_EQ(system.playingCount(), 0u);
}

TEST(AudioSource, OutlivingTheSystemIsHarmless) {
    audio_test::LogCapture log;
    auto system = std::make_unique<AudioSystem>();
    AudioSource source(*system);
    source.setClip(audio_test::silentClip(1.0));
    source.play();
    // Destroys the system first, the reverse of the usual order. The source's pointer to it must
    // become null, and the calls that follow have to work without a system.
    system.reset();
    EXPECT_EQ(source.system(), nullptr);
    source.stop();
    source.play();
    source.setTime(0.5f);
    EXPECT_FALSE(source.setGroup("Music"));
}

}  // namespace
