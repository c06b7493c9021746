/*
 * Tests a mixer whose groups form a tree under Master and whose snapshots are named sets of target
 * volumes. A group is heard at its own volume times those of its ancestors. A transition moves the
 * groups listed in a snapshot towards their targets as update is called with elapsed time. The
 * tests start from the same small mixer and step time by hand, so the expected volumes can be
 * worked out exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/audio_mixer.h"
#include "test_support.h"

using engine::AudioMixer;
using engine::AudioSnapshot;

namespace {

// Master is never added, as a mixer already has it. Music and SFX name no parent and sit under it,
// while UI sits under SFX at half volume. Mute and Duck list one group each, so the others keep
// their volumes.
AudioMixer standardMixer() {
    AudioMixer m;
    m.addGroup("Music");
    m.addGroup("SFX");
    m.addGroup("UI", "SFX", 0.5f);
    m.addSnapshot({"Normal", {{"Master", 1.0f}, {"Music", 1.0f}}});
    m.addSnapshot({"Mute", {{"Master", 0.0f}}});
    m.addSnapshot({"Duck", {{"Music", 0.2f}}});
    return m;
}

TEST(AudioMixer, EffectiveVolumeMultipliesUpToMaster) {
    AudioMixer m = standardMixer();
    m.setGroupVolume("Master", 0.8f);
    m.setGroupVolume("SFX", 0.5f);
    EXPECT_FLOAT_EQ(m.effectiveVolume("Master"), 0.8f);
    EXPECT_FLOAT_EQ(m.effectiveVolume("Music"), 0.8f);
    EXPECT_FLOAT_EQ(m.effectiveVolume("SFX"), 0.4f);
    // 0.5 of its own * 0.5 for SFX * 0.8 for Master = 0.2. groupVolume below still gives only its
    // own 0.5.
    EXPECT_FLOAT_EQ(m.effectiveVolume("UI"), 0.2f);
    EXPECT_FLOAT_EQ(m.groupVolume("UI"), 0.5f);
}

TEST(AudioMixer, VolumesAreClampedToUnitRange) {
    AudioMixer m = standardMixer();
    m.setGroupVolume("Music", 3.0f);
    EXPECT_EQ(m.groupVolume("Music"), 1.0f);
    m.setGroupVolume("Music", -1.0f);
    EXPECT_EQ(m.groupVolume("Music"), 0.0f);
}

TEST(AudioMixer, MisuseThrowsNamingTheGroup) {
    AudioMixer m = standardMixer();
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The rows share one mixer, which works because each call is expected to throw. A snapshot
    // with an unknown group is refused when it is added, not when it is first used.
    const Case cases[] = {
        {"duplicate", [&] { m.addGroup("Music"); }, "group \"Music\" already exists"},
        {"bad parent", [&] { m.addGroup("Voice", "Dialog"); }, "unknown parent \"Dialog\""},
        {"read unknown", [&] { (void)m.groupVolume("Ambience"); }, "no group \"Ambience\""},
        {"set unknown", [&] { m.setGroupVolume("Ambience", 1); }, "no group \"Ambience\""},
        {"effective unknown", [&] { (void)m.effectiveVolume("Ambience"); },
         "no group \"Ambience\""},
        {"snapshot unknown group",
         [&] {
             m.addSnapshot({"Quiet", {{"Ambience", 0}}});
         },
         "snapshot \"Quiet\": no group \"Ambience\""},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(AudioMixer, TransitionIsLinearOnFixedFrames) {
    struct Case {
        float seconds;
        float dt;
    };
    // These come to 30, 60, 60 and 30 frames.
    const Case cases[] = {{0.5f, 1.0f / 60}, {1.0f, 1.0f / 60}, {2.0f, 1.0f / 30}, {0.3f, 0.01f}};
    for (const Case& c : cases) {
        AudioMixer m = standardMixer();
        m.transitionTo("Mute", c.seconds);
        EXPECT_TRUE(m.isTransitioning());
        EXPECT_EQ(m.currentSnapshot(), "Mute");
        // Rounds, because the float division can fall just below a whole number and a plain cast
        // would then lose a frame.
        int frames = static_cast<int>(std::lround(c.seconds / c.dt));
        for (int i = 0; i < frames / 2; ++i) m.update(c.dt);
        // The share of the time that has passed: 15 of 30 frames gives 0.5, so Master should have
        // fallen from 1 to 0.5.
        float f = (frames / 2) * c.dt / c.seconds;
        EXPECT_NEAR(m.groupVolume("Master"), 1.0f - f, 1e-4) << c.seconds;
        for (int i = frames / 2; i < frames; ++i) m.update(c.dt);
        EXPECT_NEAR(m.groupVolume("Master"), 0.0f, 1e-4) << c.seconds;
        // The added-up steps may end a hair short of the full time, so the volume is only near 0
        // before this. One more step must land on it exactly and end the transition.
        m.update(c.dt);
        EXPECT_EQ(m.groupVolume("Master"), 0.0f);
        EXPECT_FALSE(m.isTransitioning());
    }
}

TEST(AudioMixer, HalfTimeOfHalfSecondMuteIsHalfVolume) {
    AudioMixer m = standardMixer();
    m.transitionTo("Mute", 0.5f);
    // 15 frames are 0.25 s, half of the transition. Master is then 0.5, and UI is 0.5 * 1 * 0.5 =
    // 0.25.
    for (int i = 0; i < 15; ++i) m.update(1.0 / 60);
    EXPECT_NEAR(m.groupVolume("Master"), 0.5f, 1e-5);
    EXPECT_NEAR(m.effectiveVolume("UI"), 0.25f, 1e-5);
}

TEST(AudioMixer, ZeroSecondsAppliesAtOnce) {
    AudioMixer m = standardMixer();
    // No update follows: with zero seconds the call itself sets the volumes.
    m.transitionTo("Mute", 0);
    EXPECT_EQ(m.groupVolume("Master"), 0.0f);
    EXPECT_FALSE(m.isTransitioning());
}

TEST(AudioMixer, NewTransitionStartsFromPresentValues) {
    AudioMixer m = standardMixer();
    m.transitionTo("Mute", 1.0f);
    for (int i = 0; i < 30; ++i) m.update(1.0 / 60);  // Master at 0.5
    m.transitionTo("Normal", 1.0f);
    for (int i = 0; i < 30; ++i) m.update(1.0 / 60);
    // Half of the way from 0.5 to 1. Starting again from 0 would give 0.5, and jumping to the old
    // snapshot's start would give 1.
    EXPECT_NEAR(m.groupVolume("Master"), 0.75f, 1e-5);
    EXPECT_EQ(m.currentSnapshot(), "Normal");
}

TEST(AudioMixer, UnlistedGroupsKeepTheirVolumes) {
    AudioMixer m = standardMixer();
    m.setGroupVolume("SFX", 0.3f);
    m.transitionTo("Duck", 0);
    EXPECT_FLOAT_EQ(m.groupVolume("Music"), 0.2f);
    EXPECT_FLOAT_EQ(m.groupVolume("SFX"), 0.3f);
    EXPECT_FLOAT_EQ(m.groupVolume("Master"), 1.0f);
}

TEST(AudioMixer, SettingAVolumeTakesThatGroupOutOfTheTransition) {
    AudioMixer m = standardMixer();
    // Starts Music away from its target, so the transition really has something to move.
    m.setGroupVolume("Music", 0.0f);
    m.transitionTo("Normal", 1.0f);
    m.update(0.25);
    m.setGroupVolume("Music", 0.1f);
    m.setGroupVolume("Master", 0.4f);
    // Runs past the end of the transition. A group still taking part would arrive at 1, so 0.1 and
    // 0.4 show that both were taken out.
    m.update(1.0);
    EXPECT_FLOAT_EQ(m.groupVolume("Music"), 0.1f);
    EXPECT_FLOAT_EQ(m.groupVolume("Master"), 0.4f);
    EXPECT_FALSE(m.isTransitioning());
}

TEST(AudioMixer, UnknownSnapshotWarnsAndChangesNothing) {
    audio_test::LogCapture log;
    AudioMixer m = standardMixer();
    // An unknown snapshot gives false and a warning, whereas an unknown group throws.
    EXPECT_FALSE(m.transitionTo("Silent", 0.5f));
    EXPECT_EQ(m.groupVolume("Master"), 1.0f);
    EXPECT_FALSE(m.isTransitioning());
    // Stops the test if nothing was logged, since the next line reads the first entry.
    ASSERT_EQ(log.count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.lines[0].text, "audio mixer: no snapshot \"Silent\"");
}

TEST(AudioMixer, SnapshotsAreFoundByNameAndReplaceable) {
    AudioMixer m = standardMixer();
    EXPECT_FALSE(m.findSnapshot("Loud").has_value());
    ASSERT_TRUE(m.findSnapshot("Mute").has_value());
    EXPECT_EQ(m.findSnapshot("Mute")->volumes.size(), 1u);
    // Adding a snapshot under a known name replaces it, while adding a group twice is an error.
    m.addSnapshot({"Mute", {{"Master", 0.1f}}});
    m.transitionTo("Mute", 0);
    EXPECT_FLOAT_EQ(m.groupVolume("Master"), 0.1f);
    // A snapshot value passed directly needs no registration.
    m.transitionTo(AudioSnapshot{"Ad hoc", {{"SFX", 0.6f}}}, 0);
    EXPECT_FLOAT_EQ(m.groupVolume("SFX"), 0.6f);
}

}  // namespace
