#include "game/audio/menu_music_loader.h"

#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"
#include "game/audio/game_music_player.h"

namespace game {

void MenuMusicLoader::update() {
    const engine::AudioClip* clip = library_ ? library_->menu() : nullptr;
    if (!clip) return;  // still rendering (or failed, logged by the library)
    if (auto* source = gameObject().getComponent<engine::AudioSourceComponent>()) {
        bool playing = source->isPlaying();
        source->setClip(*clip);
        if (playing) source->play();
    }
    // The play scene's loop next, so it is ready before the player presses play.
    library_->preload();
    setEnabled(false);
}

}  // namespace game
