/*
 * Tests that a source component's playback follows stepped game frames, and that playing a source
 * creates the audio system if none is installed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_components.h"

namespace {

// 11025 mono samples at 22050 Hz last exactly half a second.
engine::AudioClip halfSecondClip() {
    std::vector<float> samples(11025, 0.25f);
    return engine::AudioClip::fromSamples("beep", samples, 1, 22050);
}

TEST(AudioSourceComponentTest, PlaysOnTheGameClockAndStopsWhenDisabled) {
    engine::Engine e;
    e.installSystem<engine::AudioEngineSystem>();
    auto& o = e.createObject("Enemy");
    auto& src = o.addComponent<engine::AudioSourceComponent>(halfSecondClip());
    EXPECT_FLOAT_EQ(src.clip().length(), 0.5f);
    src.play();
    // Half a second is 30 frames of 1/60 s, so after 29 the clip has one frame left.
    e.stepFrames(29);
    EXPECT_TRUE(src.isPlaying());
    e.stepFrames(1);
    EXPECT_FALSE(src.isPlaying()) << "ends when the clip's length has passed";
    src.play();
    e.stepFrames(1);
    src.setEnabled(false);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSourceComponentTest, TheAudioSystemIsMadeOnFirstUseWithTheNullOutput) {
    engine::Engine e;
    EXPECT_EQ(e.findSystem<engine::AudioEngineSystem>(), nullptr);
    auto& src = e.createObject("O").addComponent<engine::AudioSourceComponent>();
    // The source has no clip, yet asking it to play is enough to bring the system into being.
    src.play();
    auto* audio = e.findSystem<engine::AudioEngineSystem>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->audio().output(), engine::AudioOutputKind::Null);
}

}  // namespace
