/*
 * Moves a single mark between the items of a list, with the stored position as the shared record
 * of which item holds it. On waking, an item compares its index with that position and shows its
 * mark on a match. A click reads the position again, marks this item, clears the previous one and
 * then stores the new index.
 */
#include "game/menus/selectable.h"

#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/graphic.h"
#include "game/audio/audio_manager.h"
#include "game/state/constant.h"

namespace game {

namespace {

// Null when the item has fewer than two children or the second has no image; setMark and markShown
// both accept that.
engine::Image* markOf(const engine::GameObject& item) {
    const engine::Transform& t = item.transform();
    if (t.childCount() < 2) return nullptr;
    return t.child(1).gameObject().getComponent<engine::Image>();
}

}  // namespace

int Selectable::storedPosition() const {
    return engine::PlayerPrefs::getInt(savedIndexName, PrefDefaults::ListIndex);
}

void Selectable::initSelectable() {
    // An item that is not a direct child of the content keeps the index it was given.
    engine::GameObject* content = _Content.get();
    if (content && gameObject().transform().parent() == &content->transform())
        index = gameObject().transform().siblingIndex();
    if (isSelectable && isSaveLastIndex) ShowLastSelected(index, [this](int) { setMark(true); });
}

void Selectable::ShowLastSelected(int position, const Action& action) {
    if (!isSelectable || !isSaveLastIndex) return;
    lastPosition = storedPosition();
    if (action && position == lastPosition) action(position);
}

void Selectable::onClicked() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClick();
    if (!isSelectable) return;
    // With storesChoice off, the other writer must store after this call: if the new position is
    // already there, ItemSelected returns early and the old mark stays.
    ItemSelected(index, [this](int previous) {
        setMark(true);
        if (Selectable* old = itemAt(previous); old && old != this) old->setMark(false);
    });
    // The stored item keeps (or now shows) its mark.
    if (index == lastPosition) setMark(true);
}

void Selectable::ItemSelected(int position, const Action& action) {
    if (!isSelectable) return;
    lastPosition = storedPosition();
    if (position == lastPosition) return;
    // Runs before the write and gets the old position: going from 2 to 5 passes 2, so item 2 can
    // be cleared.
    if (action) action(lastPosition);
    if (storesChoice) engine::PlayerPrefs::setInt(savedIndexName, position);
    lastPosition = position;
}

void Selectable::setMark(bool shown) {
    if (engine::Image* mark = markOf(gameObject())) mark->setEnabled(shown);
}

bool Selectable::markShown() const {
    engine::Image* mark = markOf(gameObject());
    return mark && mark->enabled();
}

Selectable* Selectable::itemAt(int position) const {
    engine::GameObject* content = _Content.get();
    if (!content || position < 0 || position >= content->transform().childCount()) return nullptr;
    return content->transform().child(position).gameObject().getComponent<Selectable>();
}

}  // namespace game
