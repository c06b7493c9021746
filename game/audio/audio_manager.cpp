/*
 * Serves sound requests through one acting manager and ends music with fade-outs that run as
 * routines. A play call names a slot by pointer to member, takes a source from the serving
 * manager's slot and starts it unless it is already playing. A stop call starts a routine that
 * waits until the source is no longer fading, then beginFade lowers the volume and endFade stops
 * the source and puts its volume back. Two lists carry this state and must agree: fadingSources
 * holds sources whose volume is being lowered, while fades_ keeps the routine handles and the
 * volume to restore. A new play request uses both to undo a fade.
 */
#include "game/audio/audio_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_lookup.h"
#include "engine/routine/routine_scheduler.h"
#include "game/routines/utils.h"
#include "game/state/persistent_service.h"
#include "game/state/share_prefrences.h"

namespace game {

namespace {

/// The first live, active manager among the loaded objects other than `except`.
AudioManager* findManager(const engine::Engine& e, const AudioManager* except) {
    // The first match stands: once found is set, further calls of the callback return at once.
    // Disabled managers and duplicates are passed over, so neither can be taken for the serving
    // one.
    AudioManager* found = nullptr;
    e.forEachObject([&](engine::GameObject& o) {
        if (found || o.isDestroyed() || !o.activeInHierarchy()) return !found;
        if (auto* m = o.getComponent<AudioManager>();
            m && m != except && m->enabled() && !m->isDuplicate())
            found = m;
        return !found;
    });
    return found;
}

}  // namespace

// Gives null without an engine, so callers must check the result. The named lookup is only a
// shortcut: if that object carries no enabled, non-duplicate manager, the full search decides.
AudioManager* AudioManager::Instance() {
    if (!engine::Engine::hasCurrent()) return nullptr;
    engine::Engine& e = engine::Engine::current();
    // Its usual object first (a cached lookup), then any object that carries one.
    if (engine::GameObject* o = e.system<engine::SceneLookup>().named("AudioManager")) {
        if (auto* m = o->getComponent<AudioManager>(); m && m->enabled() && !m->isDuplicate())
            return m;
    }
    return findManager(e, nullptr);
}

engine::Ref<SFXSource>* AudioManager::slot(std::string_view name) {
    // The table stores pointers to members, not addresses, so it holds for whichever manager
    // slot() is called on. Names match exactly, case included: "DropCard" is found, "dropCard"
    // gives null.
    const std::pair<std::string_view, engine::Ref<SFXSource> AudioManager::*> slots[] = {
        {"click", &AudioManager::click},
        {"aiChoise", &AudioManager::aiChoise},
        {"loseGem", &AudioManager::loseGem},
        {"CardChallangeWin", &AudioManager::CardChallangeWin},
        {"notification", &AudioManager::notification},
        {"buyCoin", &AudioManager::buyCoin},
        {"ChangeTurn", &AudioManager::ChangeTurn},
        {"ChoiseColor", &AudioManager::ChoiseColor},
        {"DialogWantChallange", &AudioManager::DialogWantChallange},
        {"winGame", &AudioManager::winGame},
        {"loseGame", &AudioManager::loseGame},
        {"menuMusic", &AudioManager::menuMusic},
        {"DropCard", &AudioManager::DropCard},
        {"FunnyFeature", &AudioManager::FunnyFeature},
        {"GetTwoCard", &AudioManager::GetTwoCard},
        {"ShowAllCardInHand", &AudioManager::ShowAllCardInHand},
        {"SpliteCard", &AudioManager::SpliteCard},
        {"UnoAlarm", &AudioManager::UnoAlarm},
    };
    for (const auto& [slotName, member] : slots) {
        if (slotName == name) return &(this->*member);
    }
    return nullptr;
}

// The search must leave out this manager, which is itself among the loaded objects and would
// otherwise take itself for an earlier one.
void AudioManager::awake() {
    // A manager already serves the game: this copy goes before it plays or mutes anything.
    if (findManager(engine(), this)) {
        // Set before destroy(), so that Instance() and findManager() skip this copy whatever
        // moment its object really goes.
        duplicate_ = true;
        engine().destroy(gameObject());
        return;
    }
    if (!keepServiceAlive(*this)) {
        duplicate_ = true;  // a surviving manager of the same name: this copy is being removed
        return;
    }
    CheckMainMusic();
}

// Safe to repeat when the setting changes: playAudio leaves a playing source alone and stopAudio
// ignores a silent one. On muting, the mixer reaches its snapshot in 0.5 s while the music's own
// fade takes 1 s.
void AudioManager::CheckMainMusic() {
    if (duplicate_) return;
    SetMute(SharePrefrences::AudioIsMute());
    if (SharePrefrences::AudioIsMute()) {
        StopMenuMusic();
    } else {
        PlayMenuMusic();
    }
}

void AudioManager::SetMute(bool state) {
    // The snapshot names come from the serving manager, even if this is called on another
    // instance.
    AudioManager* current = Instance();
    if (!current) return;
    engine().system<engine::AudioEngineSystem>().audio().mixer().transitionTo(
        state ? current->muteSnapshot : current->normalSnapshot, snapshotSeconds);
}

void AudioManager::play(engine::Ref<SFXSource> AudioManager::*slot) {
    AudioManager* current = Instance();
    if (!current) return;
    // The slot is applied to current, not to this, so a call made on a duplicate still plays the
    // serving manager's sound. An empty slot becomes a null source, which playAudio ignores.
    SFXSource* sfx = (current->*slot).get();
    current->playAudio(sfx ? sfx->GetSourceRandomed() : nullptr);
}

void AudioManager::PlayMenuMusic() {
    play(&AudioManager::menuMusic);
}

void AudioManager::StopMenuMusic() {
    AudioManager* current = Instance();
    if (!current) return;
    SFXSource* sfx = current->menuMusic.get();
    current->stopAudio(sfx ? sfx->GetSourceRandomed() : nullptr);
}

void AudioManager::PlayClick() {
    play(&AudioManager::click);
}
void AudioManager::PlayAiChoise() {
    play(&AudioManager::aiChoise);
}
void AudioManager::PlayLoseGem() {
    play(&AudioManager::loseGem);
}
void AudioManager::PlayCardChallangeWin() {
    play(&AudioManager::CardChallangeWin);
}
void AudioManager::PlayNotification() {
    play(&AudioManager::notification);
}
void AudioManager::PlayBuyCoin() {
    play(&AudioManager::buyCoin);
}
void AudioManager::PlayChangeTurn() {
    play(&AudioManager::ChangeTurn);
}
void AudioManager::PlayChoiseColor() {
    play(&AudioManager::ChoiseColor);
}
void AudioManager::PlayDialogWantChallange() {
    play(&AudioManager::DialogWantChallange);
}
void AudioManager::PlayWinGame() {
    play(&AudioManager::winGame);
}
void AudioManager::PlayLoseGame() {
    play(&AudioManager::loseGame);
}
void AudioManager::PlayDropCard() {
    play(&AudioManager::DropCard);
}
void AudioManager::PlayFunnyFeature() {
    play(&AudioManager::FunnyFeature);
}
void AudioManager::PlayGetTwoCard() {
    play(&AudioManager::GetTwoCard);
}
void AudioManager::PlayShowAllCardInHand() {
    play(&AudioManager::ShowAllCardInHand);
}
void AudioManager::PlaySpliteCard() {
    play(&AudioManager::SpliteCard);
}
void AudioManager::PlayUnoAlarm() {
    play(&AudioManager::UnoAlarm);
}

// The fade check has to come before isPlaying(): a fading source still counts as playing, so the
// early return would leave its fade to run on into silence. A source that plays without a fade is
// not restarted.
void AudioManager::playAudio(engine::AudioSourceComponent* source) {
    if (!source || !source->source().hasClip()) return;
    // A play request outranks a fade-out asked for earlier: the music goes on.
    if (hasFade(*source)) cancelFades(*source);
    if (source->isPlaying()) return;
    source->play();
}

void AudioManager::stopAudio(engine::AudioSourceComponent* source) {
    if (!source || !source->source().hasClip() || !source->isPlaying()) return;
    // The routines hold a Ref, not the raw pointer, because the source may be destroyed while they
    // wait.
    engine::Ref<engine::AudioSourceComponent> ref(source);
    // The wait puts fades of one source in a row. If a second stop comes 0.4 s into a 1 s fade,
    // its beginFade is held back about 0.6 s, until endFade has taken the source out of
    // fadingSources.
    engine::RoutineHandle wait = engine::startRoutine(
        *this, Utils::DoAfterCondition([this, ref] { beginFade(ref); },
                                       [this, ref] { return !isFading(ref.get()); }));
    // Only a handle that still runs is worth keeping, since the record exists so that cancelFades
    // can stop it.
    if (wait.running()) fadesOf(*source).routines.push_back(wait);
}

void AudioManager::beginFade(const engine::Ref<engine::AudioSourceComponent>& ref) {
    engine::AudioSourceComponent* source = ref.get();
    if (!source) return;
    // Listed before the ramp starts, so another waiting stop sees this source as fading and keeps
    // waiting.
    fadingSources.push_back(ref);
    float vol = source->volume();
    // The starting volume is kept twice: here for cancelFades, and in the closure below for a fade
    // that runs to its end.
    fadesOf(*source).volumeBefore = vol;
    engine::RoutineHandle run = engine::startRoutine(
        *this, Utils::DoOverTime(
                   fadeTime,
                   [ref, vol](float f) {
                       // Linear ramp to zero: with vol 0.8, f = 0.25 gives 0.6 and f = 1 gives 0.
                       // The clamp keeps the volume from going below zero if f passes 1.
                       if (auto* s = ref.get())
                           s->setVolume(vol + (0 - vol) * std::clamp(f, 0.0f, 1.0f));
                   },
                   [this, ref, vol] { endFade(ref, vol); }, false));
    // The record is looked up again because a reference taken before startRoutine could dangle if
    // fades_ changed meanwhile.
    if (run.running()) fadesOf(*source).routines.push_back(run);
}

void AudioManager::endFade(const engine::Ref<engine::AudioSourceComponent>& ref, float volume) {
    engine::AudioSourceComponent* source = ref.get();
    if (source) {
        source->stop();
        // Restored only after stop(), so the old volume is not heard again and the next play
        // starts at it.
        source->setVolume(volume);
        // With no fade running there is nothing for cancelFades to restore, and a stale value
        // could overwrite a volume set later.
        fadesOf(*source).volumeBefore.reset();
    }
    // Removing the entry is what lets a waiting stop of this source proceed. Entries of destroyed
    // sources go too.
    std::erase_if(fadingSources, [&](const auto& r) { return !r.get() || r.get() == source; });
}

void AudioManager::cancelFades(engine::AudioSourceComponent& source) {
    auto it = std::find_if(fades_.begin(), fades_.end(),
                           [&](const SourceFades& f) { return f.source.get() == &source; });
    if (it == fades_.end()) return;
    // The record is moved out first, so the loop below walks a local list even if fades_ changes
    // while routines stop.
    SourceFades record = std::move(*it);
    fades_.erase(it);
    for (const engine::RoutineHandle& h : record.routines) engine::stopRoutine(*this, h);
    // Empty when the fade was only waiting, as the volume was not touched then. A source at 0.3 on
    // its way down from 0.8 returns to 0.8.
    if (record.volumeBefore) source.setVolume(*record.volumeBefore);
    // A stopped fade may not reach endFade, so its entry goes here; one left behind would keep
    // isFading() true and hold back later stops.
    std::erase_if(fadingSources, [&](const auto& r) { return !r.get() || r.get() == &source; });
}

bool AudioManager::isFading(const engine::AudioSourceComponent* source) const {
    return std::any_of(fadingSources.begin(), fadingSources.end(),
                       [&](const auto& r) { return r.get() == source; });
}

// A running ramp shows in fadingSources, a waiting stop only as a running handle in fades_. The
// handles are tested because a record outlives its finished routines.
bool AudioManager::hasFade(const engine::AudioSourceComponent& source) const {
    if (isFading(&source)) return true;
    for (const SourceFades& f : fades_) {
        if (f.source.get() != &source) continue;
        return std::any_of(f.routines.begin(), f.routines.end(),
                           [](const engine::RoutineHandle& h) { return h.running(); });
    }
    return false;
}

// Finds or creates the single record of a source, first dropping records of destroyed sources and,
// on a match, finished handles. The reference holds only until fades_ next changes, so callers use
// it at once.
AudioManager::SourceFades& AudioManager::fadesOf(engine::AudioSourceComponent& source) {
    std::erase_if(fades_, [](const SourceFades& f) { return !f.source.get(); });
    for (SourceFades& f : fades_) {
        if (f.source.get() == &source) {
            std::erase_if(f.routines, [](const engine::RoutineHandle& h) { return !h.running(); });
            return f;
        }
    }
    fades_.push_back({engine::Ref<engine::AudioSourceComponent>(&source), {}, std::nullopt});
    return fades_.back();
}

}  // namespace game
