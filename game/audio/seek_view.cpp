/*
 * Keeps a stored level, its slider and its percentage label in step. At start it subscribes to the
 * slider and shows the stored level; a later change is written to the preferences first, because
 * the shared refresh reads the level back from there. The refresh ends by having the music player,
 * if one exists, reapply its volume.
 */
#include "game/audio/seek_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "game/audio/music_manager.h"

namespace game {

namespace {
constexpr int kMinLevel = 0;
constexpr int kMaxLevel = 10;
}  // namespace

void SeekView::start() {
    if (engine::Slider* s = slider.get()) {
        // Captures a Ref instead of `this`, so a slider that outlives the view calls nothing.
        s->onValueChanged().addListener([self = engine::Ref<SeekView>(this)](float value) {
            if (SeekView* v = self.get()) v->soundListenerMethod(value);
        });
    }
    changeTextSoundText();
}

void SeekView::soundListenerMethod(float value) {
    engine::PlayerPrefs::setInt(toString(type), static_cast<int>(value));
    changeTextSoundText();
}

void SeekView::changeTextSoundText() {
    int level = engine::PlayerPrefs::getInt(toString(type), PrefDefaults::SoundVolume);
    // The label shows the level the slider holds: a stored value outside 0..10 is clamped.
    level = std::clamp(level, kMinLevel, kMaxLevel);
    if (engine::Slider* s = slider.get()) {
        s->setValue(static_cast<float>(level));
        // Read back so the label matches the slider: 7 shows as "70".
        level = static_cast<int>(std::lround(s->value()));
    }
    if (engine::RtlTextLabel* label = soundText.get()) label->setText(std::to_string(level * 10));
    if (engine::GameObject* player = engine().find("MusicManager")) {
        if (auto* music = player->getComponent<MusicManager>()) music->checkMusicForPalyeAndPuse();
    }
}

}  // namespace game
