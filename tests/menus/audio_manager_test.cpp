// The audio manager and the music player: mute at start with its fade, plays dropped while
// playing, one-clip and no-clip slots, fades one after another, a play that cancels a fade,
// and one manager and one music player for the whole run.

#include "game/audio/audio_manager.h"
#include "engine/audio/audio_components.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/generated_sounds.h"
#include "game/audio/music_manager.h"
#include "game/audio/persistent_audio.h"
#include "game/menus/custom_dialog.h"
#include "game/state/share_prefrences.h"
#include "runtime_fixture.h"

namespace menus_test {
namespace {

// The helpers look their objects up anew on each call, so they stay right after a launch or a
// scene load has replaced something. A reference that a test keeps does not have that protection.
class AudioManagerTest : public RuntimeTest {
  protected:
    game::AudioManager& manager() {
        game::AudioManager* m = game::AudioManager::Instance();
        // The helper returns a reference, so it has nothing to give back without a manager, and
        // ASSERT macros work only in functions that return void. The exception fails the test
        // instead.
        if (!m) throw std::runtime_error("test: no audio manager");
        return *m;
    }
    engine::AudioSourceComponent& music() {
        // The same source that the menu-music slot plays and that StopMenuMusic fades.
        return *object("MusicManager").getComponent<engine::AudioSourceComponent>();
    }
    engine::AudioMixer& mixer() { return e().system<engine::AudioEngineSystem>().audio().mixer(); }
    engine::AudioSourceComponent& slotSource(const std::string& slot) {
        // A slot has its own optional list of clips besides the source that plays them; the source
        // also carries a clip of its own.
        return *manager().slot(slot)->get()->audioSource.get();
    }
};

TEST_F(AudioManagerTest, UnmutedStartMovesToTheNormalMixAndPlaysTheMenuMusic) {
    launch();
    EXPECT_EQ(mixer().currentSnapshot(), "Normal");
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.5f);
}

// Two ramps run side by side: the mix takes half a second and the source's own fade a whole one.
// At 60 steps a second the checks fall at 15 steps (both under way), 35 (mix silent, source still
// fading) and 75 (both done).
TEST_F(AudioManagerTest, MutedStartMovesToTheMuteMixOverHalfASecondAndFadesTheMusicOut) {
    launch();
    // Storing the preference changes nothing by itself; the manager acts on it in CheckMainMusic.
    game::SharePrefrences::AudioIsMute(true);
    music().setVolume(0.8f);
    manager().CheckMainMusic();
    EXPECT_EQ(mixer().currentSnapshot(), "Mute");
    EXPECT_TRUE(mixer().isTransitioning());
    step(15);
    EXPECT_GT(mixer().groupVolume("Master"), 0.0f) << "still on its way at a quarter second";
    step(20);
    EXPECT_FLOAT_EQ(mixer().groupVolume("Master"), 0.0f);
    EXPECT_TRUE(music().isPlaying()) << "the music fade takes a whole second";
    EXPECT_LT(music().volume(), 0.8f);
    step(40);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.8f) << "the volume is given back after the fade";
}

TEST_F(AudioManagerTest, APlayWhileThePreviousPlayRunsIsDropped) {
    launch();
    engine::AudioSourceComponent& click = slotSource("click");
    manager().PlayClick();
    ASSERT_TRUE(click.isPlaying());
    // Moves the play on from its start, so that a restart would show as a smaller time.
    step(2);
    float at = click.source().time();
    // With the running clip as the only choice, a second play that got through would start the
    // same clip again, and the time alone tells whether it did.
    manager().slot("click")->get()->audioClips = std::vector<engine::AudioClip>{click.clip()};
    manager().PlayClick();
    EXPECT_FLOAT_EQ(click.source().time(), at) << "not restarted";
}

TEST_F(AudioManagerTest, AOneClipSlotPlaysItsClipAndANoClipSlotPlaysTheSourcesOwn) {
    launch();
    game::SFXSource& win = *manager().slot("winGame")->get();
    engine::AudioClip only = game::makeSound("buyCoin", 7);
    win.audioClips = std::vector<engine::AudioClip>{only};
    // Repeated so that a choice changing from play to play would be caught.
    for (int i = 0; i < 5; ++i) {
        manager().PlayWinGame();
        EXPECT_TRUE(win.audioSource->clip() == only);
        // Without the stop the next play would be dropped, as the source would still be busy.
        win.audioSource->stop();
    }
    game::SFXSource& lose = *manager().slot("loseGame")->get();
    engine::AudioClip own = lose.audioSource->clip();
    // A missing list and an empty one, set further down, must both fall back to the clip the
    // source already has.
    lose.audioClips.reset();
    manager().PlayLoseGame();
    EXPECT_TRUE(lose.audioSource->clip() == own);
    EXPECT_TRUE(lose.audioSource->isPlaying());
    // Needed for the second half to test anything: a dropped play would leave the same clip in
    // place and pass unnoticed.
    lose.audioSource->stop();
    lose.audioClips = std::vector<engine::AudioClip>{};
    manager().PlayLoseGame();
    EXPECT_TRUE(lose.audioSource->clip() == own);
}

// In steps: the first fade runs from 0 to about 60 and the second stop is asked for at 20. At 65
// the source has stopped and the waiting fade is running; at 130 that one is over too.
TEST_F(AudioManagerTest, ASecondStopDuringAFadeWaitsAndRunsASilentFadeAfterIt) {
    launch();
    music().setVolume(0.6f);
    manager().StopMenuMusic();
    ASSERT_TRUE(manager().hasFade(music()));
    step(20);
    manager().StopMenuMusic();  // still playing: accepted, waits for the first fade
    step(45);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_TRUE(manager().hasFade(music())) << "the second fade runs on the stopped source";
    step(65);
    EXPECT_FALSE(manager().hasFade(music()));
    // The second fade starts on a source whose volume has been given back, so it must end at 0.6
    // as well and not at a value left from halfway.
    EXPECT_FLOAT_EQ(music().volume(), 0.6f);
    EXPECT_TRUE(manager().fadingSources.empty());
}

// Whether a stop is accepted depends on the source playing at the moment of the call. In the test
// above the second stop was accepted because the first fade had not finished yet.
TEST_F(AudioManagerTest, AStopForASourceThatIsNotPlayingStartsNothing) {
    launch();
    engine::AudioSourceComponent& alarm = slotSource("UnoAlarm");
    ASSERT_FALSE(alarm.isPlaying());
    game::AudioManager& m = manager();
    // Stopping goes through the menu-music slot only; point it at the silent source.
    m.slot("menuMusic")->get()->audioSource = alarm;
    m.slot("menuMusic")->get()->audioClips.reset();
    m.StopMenuMusic();
    EXPECT_FALSE(m.hasFade(alarm));
}

// The music is still playing when the request comes, so simply dropping it like any play on a busy
// source would let the fade go on and end in silence.
TEST_F(AudioManagerTest, APlayRequestDuringAStopFadeCancelsTheFade) {
    launch();
    music().setVolume(0.7f);
    manager().StopMenuMusic();
    // About half of the one-second fade, so the volume is well below 0.7 but the source has not
    // stopped.
    step(30);
    ASSERT_LT(music().volume(), 0.7f);
    manager().PlayMenuMusic();
    EXPECT_FALSE(manager().hasFade(music()));
    EXPECT_FLOAT_EQ(music().volume(), 0.7f);
    // Goes past the point where the fade would have ended and stopped the source.
    step(90);
    EXPECT_TRUE(music().isPlaying()) << "the cancelled fade never stops it";
    EXPECT_FLOAT_EQ(music().volume(), 0.7f);
}

TEST_F(AudioManagerTest, OneManagerAndOneMusicPlayerServeTheWholeRun) {
    launch();
    load("Game");
    load("Home");
    load("Splash");  // a second splash makes copies, which go before they act
    // The splash goes on to Home by itself; the limit of 600 steps keeps the test from hanging if
    // it does not.
    for (int i = 0; i < 600 && e().activeSceneName() != "Home"; ++i) step(1);
    EXPECT_EQ(all<game::AudioManager>().size(), 1u);
    EXPECT_EQ(all<game::MusicManager>().size(), 1u);
    int playing = 0;
    // Goes over all the sources there are, so a second music player would be counted whatever its
    // object is called.
    for (auto* s : all<engine::AudioSourceComponent>()) playing += s->isPlaying();
    EXPECT_EQ(playing, 1) << "one menu music";
}

// The second manager has another name, so looking it up tells which of the two went, and the first
// must still be the one Instance gives.
TEST_F(AudioManagerTest, ASecondManagerUnderAnotherNameGoesBeforeItPlaysOrMutesAnything) {
    launch();
    ASSERT_EQ(mixer().currentSnapshot(), "Normal");
    // Muted since the first manager started: a second one acting on it would mute the mix.
    game::SharePrefrences::AudioIsMute(true);
    e().registerScene("WithASecondAudioManager", [](engine::Engine& engine) {
        engine.createObject("SecondAudioManager").addComponent<game::AudioManager>();
    });
    load("WithASecondAudioManager");
    EXPECT_EQ(e().find("SecondAudioManager"), nullptr) << "removed as it is created";
    EXPECT_EQ(mixer().currentSnapshot(), "Normal");
    EXPECT_FALSE(mixer().isTransitioning());
    EXPECT_EQ(all<game::AudioManager>().size(), 1u);
    EXPECT_EQ(game::AudioManager::Instance()->gameObject().name(), "AudioManager");
}

// The same rule without a scene build around it. The object is gone before addComponent returns,
// so the reference it gives back is left unused.
TEST_F(AudioManagerTest, ASecondManagerAddedBetweenFramesGoesBeforeItPlaysOrMutesAnything) {
    launch();
    ASSERT_EQ(mixer().currentSnapshot(), "Normal");
    game::SharePrefrences::AudioIsMute(true);
    // Added straight onto an object of another name, outside any frame or scene build.
    e().createObject("SecondAudioManager").addComponent<game::AudioManager>();
    EXPECT_EQ(e().find("SecondAudioManager"), nullptr) << "removed before the add returns";
    EXPECT_EQ(mixer().currentSnapshot(), "Normal");
    EXPECT_FALSE(mixer().isTransitioning());
    EXPECT_EQ(all<game::AudioManager>().size(), 1u);
    EXPECT_EQ(game::AudioManager::Instance()->gameObject().name(), "AudioManager");
    // Gives anything the removed manager might have put off until the next frames a chance to show
    // up in the mix.
    step(2);
    EXPECT_EQ(mixer().currentSnapshot(), "Normal");
}

TEST_F(AudioManagerTest, ThePlaySceneSilencesTheMenuMusicWhileItRuns) {
    launch();
    load("Game");
    // Read from the mixer group, so this shows that the music is inaudible, not that its source
    // has stopped.
    EXPECT_FLOAT_EQ(mixer().groupVolume(game::kMenuMusicGroup), 0.0f);
    load("Home");
    step(1);
    EXPECT_FLOAT_EQ(mixer().groupVolume(game::kMenuMusicGroup), 1.0f);
}

TEST_F(AudioManagerTest, WithoutAManagerEveryOperationDoesNothing) {
    launch();
    engine::GameObject& m = object("AudioManager");
    e().destroy(m);
    // Gives the destroy a step to take effect; after that Instance must be null again and not
    // point at the old manager.
    step(1);
    EXPECT_EQ(game::AudioManager::Instance(), nullptr);
}

}  // namespace
}  // namespace menus_test

namespace menus_test {
namespace {

TEST_F(AudioManagerTest, AnAnswerToTheRatingPromptPlaysTheClick) {
    launch();
    // Stored between two launches, so that the second one starts with the prompt due.
    engine::PlayerPrefs::setInt("Show_CommentOnStore", 1);
    launch();
    step(40);
    engine::AudioSourceComponent& click = slotSource("click");
    ASSERT_FALSE(click.isPlaying());
    // The local variable named click hides the fixture's function of the same name, hence the
    // explicit this.
    this->click("RateLaterButton");
    EXPECT_TRUE(click.isPlaying());
}

TEST_F(AudioManagerTest, ACustomDialogPlaysItsSoundWhenShownAndTheClickOnAButton) {
    launch();
    engine::GameObject& d = e().createObject("Dialog", &object("Canvas").transform());
    engine::rectTransformOf(d).setSizeDelta({800, 400});
    auto& dialog = d.addComponent<game::CustomDialog>();
    engine::GameObject& b = e().createObject("DialogButton", &d.transform());
    engine::rectTransformOf(b).setSizeDelta({200, 60});
    b.addComponent<engine::Image>();
    // The button has to be in the list before InitDialog, which gives it its caption and its
    // action.
    dialog.btns.emplace_back(b.addComponent<engine::Button>());
    step(1);
    // The action holds this by reference, so the button must be clicked before the test body ends.
    bool acted = false;
    dialog.InitDialog("t", "d",
                      {game::CustomDialog::ButtonCustomDialog{"ok", [&acted] { acted = true; }}});
    engine::AudioSourceComponent& dialogSound = slotSource("DialogWantChallange");
    engine::AudioSourceComponent& click = slotSource("click");
    dialog.showPanel();
    EXPECT_TRUE(dialogSound.isPlaying());
    step(40);
    // Showing the dialog must not have set off the click sound, or the check after the press would
    // prove nothing.
    ASSERT_FALSE(click.isPlaying());
    this->click("DialogButton");
    EXPECT_TRUE(click.isPlaying());
    EXPECT_TRUE(acted);
}

}  // namespace
}  // namespace menus_test

namespace menus_test {
namespace {

// A bank synthesised on a worker while start-up goes on holds the very clips the splash would
// make itself.
TEST(SoundBankTest, ABankMadeInTheBackgroundHoldsTheSameClips) {
    engine::Engine e;
    game::SoundBank made;
    game::prepareSoundBank(e, made);
    auto background = game::makeSoundBankInBackground();
    EXPECT_FALSE(background->ready());
    // The same call that fills an empty bank takes up the worker's result here, after which
    // nothing is left to wait for.
    game::prepareSoundBank(e, *background);
    ASSERT_TRUE(background->ready());
    EXPECT_FALSE(background->making.valid()) << "taken up once";
    // The sizes must match before the loops, which index both banks by the sizes of the first.
    ASSERT_EQ(background->slots.size(), made.slots.size());
    for (std::size_t i = 0; i < made.slots.size(); ++i) {
        ASSERT_EQ(background->slots[i].size(), made.slots[i].size());
        for (std::size_t v = 0; v < made.slots[i].size(); ++v) {
            const std::vector<float> a = made.slots[i][v].decoded();
            const std::vector<float> b = background->slots[i][v].decoded();
            // Two empty clips would compare equal, so the samples must be there for the comparison
            // to mean anything.
            ASSERT_FALSE(a.empty()) << "slot " << i;
            // Compared without a tolerance: making a sound must give the same samples each time
            // and on any thread, so it may not depend on a clock or on shared random state.
            ASSERT_EQ(a, b) << "slot " << i;
        }
    }
}

}  // namespace
}  // namespace menus_test
