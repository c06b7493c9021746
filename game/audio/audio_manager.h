#pragma once
/// The one place through which the menus play their sound effects and the menu music. It
/// lives on a persistent object made by the splash scene and is reached from anywhere through
/// Instance(). It mutes or unmutes the whole mix by moving the mixer between two snapshots,
/// and stops the menu music with a one-second fade; fades of one source run one after another.
///
/// Only one manager acts: one created while another is alive destroys its own object before
/// it does anything. A play request for a source whose fade-out is running or waiting cancels
/// that fade (the source keeps playing at the volume it had before the fade).

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "game/audio/sfx_source.h"

namespace game {

class AudioManager : public engine::Behaviour {
  public:
    /// The one manager: the active one among the loaded objects (looked up on its object
    /// "AudioManager" first); null when there is none. Never creates one.
    static AudioManager* Instance();

    /// Names of the mixer snapshots with sound and without.
    std::string normalSnapshot = "Normal";
    std::string muteSnapshot = "Mute";

    engine::Ref<SFXSource> click, aiChoise, loseGem, CardChallangeWin, notification, buyCoin,
        ChangeTurn, ChoiseColor, DialogWantChallange, winGame, loseGame, menuMusic, DropCard,
        FunnyFeature, GetTwoCard, ShowAllCardInHand, SpliteCard, UnoAlarm;

    /// Sources whose fade-out is running.
    std::vector<engine::Ref<engine::AudioSourceComponent>> fadingSources;
    static constexpr float fadeTime = 1.0f;
    /// Seconds the mixer takes to reach a snapshot.
    static constexpr float snapshotSeconds = 0.5f;

    /// The slot of a name of the slot table ("click" .. "UnoAlarm"), or null for another name.
    engine::Ref<SFXSource>* slot(std::string_view name);

    void awake() override;

    /// Applies the stored mute flag, then starts the menu music or fades it out.
    void CheckMainMusic();
    /// true: the mute snapshot; false: the normal one.
    void SetMute(bool state);
    void PlayMenuMusic();
    void StopMenuMusic();
    void PlayClick();
    void PlayAiChoise();
    void PlayLoseGem();
    void PlayCardChallangeWin();
    void PlayNotification();
    void PlayBuyCoin();
    void PlayChangeTurn();
    void PlayChoiseColor();
    void PlayDialogWantChallange();
    void PlayWinGame();
    void PlayLoseGame();
    void PlayDropCard();
    void PlayFunnyFeature();
    void PlayGetTwoCard();
    void PlayShowAllCardInHand();
    void PlaySpliteCard();
    void PlayUnoAlarm();

    /// A copy made while another manager served; it destroys itself and never acts.
    bool isDuplicate() const { return duplicate_; }
    /// Whether a fade-out of `source` is running or waiting to run.
    bool hasFade(const engine::AudioSourceComponent& source) const;

  private:
    /// The fades asked for one source: their routines and the volume before the running one.
    struct SourceFades {
        engine::Ref<engine::AudioSourceComponent> source;
        std::vector<engine::RoutineHandle> routines;
        std::optional<float> volumeBefore;
    };

    void play(engine::Ref<SFXSource> AudioManager::*slot);
    void playAudio(engine::AudioSourceComponent* source);
    void stopAudio(engine::AudioSourceComponent* source);
    void beginFade(const engine::Ref<engine::AudioSourceComponent>& source);
    void endFade(const engine::Ref<engine::AudioSourceComponent>& source, float volume);
    void cancelFades(engine::AudioSourceComponent& source);
    bool isFading(const engine::AudioSourceComponent* source) const;
    SourceFades& fadesOf(engine::AudioSourceComponent& source);

    std::vector<SourceFades> fades_;
    bool duplicate_ = false;
};

}  // namespace game
