/*
 * Settles in awake which player acts, before start touches the source: a losing copy sets
 * duplicate_, and its start returns without playing. The volume is read from PlayerPrefs on each
 * call, so a new level must be stored before checkMusicForPalyeAndPuse runs.
 */
#include "game/audio/music_manager.h"

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/constant.h"
#include "game/state/persistent_service.h"

namespace game {

void MusicManager::awake() {
    bool other = false;
    engine().forEachObject([&](engine::GameObject& o) {
        // A player already marked destroyed does not count, so a new one can take over from it.
        if (other || o.isDestroyed() || &o == &gameObject()) return !other;
        other = o.getComponent<MusicManager>() != nullptr;
        return !other;
    });
    if (other) {
        duplicate_ = true;
        engine().destroy(gameObject());
    } else if (!keepServiceAlive(*this)) {
        duplicate_ = true;  // a surviving player of the same name: this copy is being removed
    }
}

void MusicManager::start() {
    if (duplicate_) return;
    audioSource = gameObject().getComponent<engine::AudioSourceComponent>();
    if (engine::AudioSourceComponent* source = audioSource.get(); source && !source->isPlaying())
        source->play();
    checkMusicForPalyeAndPuse();
    // Marked to survive scene loads when it was created (keepServiceAlive).
}

void MusicManager::checkMusicForPalyeAndPuse() {
    engine::AudioSourceComponent* source = audioSource.get();
    if (!source) return;
    int level = engine::PlayerPrefs::getInt(toString(Constant::SoundViewType::SoundView_Music),
                                            PrefDefaults::SoundVolume);
    // Level 5 gives 0.5 and level 10 gives 1.0.
    source->setVolume(static_cast<float>(level) * 0.1f);
}

}  // namespace game
