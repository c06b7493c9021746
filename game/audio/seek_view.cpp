/*
 * Keeps a slider, its label and the stored level in step by writing each change to PlayerPrefs and
 * refreshing the display from there.
 */
#include "game/audio/seek_view.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "game/audio/music_manager.h"

namespace game {

void SeekView::start() {
    if (engine::Slider* s = slider.get()) {
        // The listener holds a Ref instead of a bare this, so a slider change after the view is
        // gone does nothing.
        s->onValueChanged().addListener([self = engine::Ref<SeekView>(this)](float value) {
            if (SeekView* v = self.get()) v->soundListenerMethod(value);
        });
    }
    changeTextSoundText();
}

void SeekView::soundListenerMethod(float value) {
    // Stored first because changeTextSoundText reads it back: 7.9 is kept as 7, the slider moves
    // to 7 and the label shows 70.
    engine::PlayerPrefs::setInt(toString(type), static_cast<int>(value));
    changeTextSoundText();
}

void SeekView::changeTextSoundText() {
    int level = engine::PlayerPrefs::getInt(toString(type), PrefDefaults::SoundVolume);
    if (engine::Slider* s = slider.get()) s->setValue(static_cast<float>(level));
    if (engine::RtlTextLabel* label = soundText.get()) label->setText(std::to_string(level * 10));
    if (engine::GameObject* player = engine().find("MusicManager")) {
        if (auto* music = player->getComponent<MusicManager>()) music->checkMusicForPalyeAndPuse();
    }
}

}  // namespace game
