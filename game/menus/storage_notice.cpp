/*
 * Polls the save store each frame and turns what it reports into a timed message. A new report
 * replaces the text and restarts the time, even while a notice is showing.
 */
#include "game/menus/storage_notice.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"

namespace game {

void StorageNotice::update() {
    if (engine::PlayerPrefs::isBound()) {
        const engine::StoreNotices notices = engine::PlayerPrefs::store().takeNotices();
        // A refused write matters most: it is about what happens from now on.
        if (notices.failedWrites > 0) {
            show(kNotSaved);
        } else if (notices.restored) {
            show(notices.someLost ? kLost : kRestored);
        }
    }
    engine::GameObject* shown = panel.get();
    // Unscaled time lets the notice run out even when the game's time scale is zero.
    if (shown && shown->activeSelf() && engine().clock().unscaledTime() >= hideAt_) hide();
}

void StorageNotice::show(const char* key) {
    if (engine::LocalizedTextBinding* t = text.get()) t->setKey(engine::LocalizedTextKey{key});
    if (engine::GameObject* p = panel.get()) p->setActive(true);
    // Shown at 10 s, the notice hides on the first frame at or after 16 s.
    hideAt_ = engine().clock().unscaledTime() + kShowSeconds;
}

void StorageNotice::hide() {
    if (engine::GameObject* p = panel.get()) p->setActive(false);
}

std::string StorageNotice::shownKey() const {
    const engine::GameObject* p = panel.get();
    const engine::LocalizedTextBinding* t = text.get();
    // A missing panel or text counts as hidden.
    return p && t && p->activeSelf() ? t->key() : std::string();
}

}  // namespace game
