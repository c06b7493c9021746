#include "game/audio/game_music_player.h"

#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "game/audio/generated_sounds.h"
#include "game/state/constant.h"

namespace game {

namespace {
/// The stored music level is 0 to 10; 5 when nothing is stored.
constexpr int kDefaultLevel = PrefDefaults::SoundVolume;
}  // namespace

void GameMusicPlayer::start() {
    engine::AudioSystem& audio = engine().system<engine::AudioEngineSystem>().audio();
    if (audio.output() != engine::AudioOutputKind::Device) return;  // nothing would hear it
    if (!library_->game) library_->game = gameMusic();
    auto* source = gameObject().getComponent<engine::AudioSourceComponent>();
    if (!source) source = &gameObject().addComponent<engine::AudioSourceComponent>();
    source->setClip(*library_->game);
    source->source().setGroup("Music");
    source->setLoop(true);
    int level = engine::PlayerPrefs::isBound()
                    ? engine::PlayerPrefs::getInt(
                          toString(Constant::SoundViewType::SoundView_Music), kDefaultLevel)
                    : kDefaultLevel;
    source->setVolume(static_cast<float>(level) * 0.1f);
    source->play();
}

}  // namespace game
