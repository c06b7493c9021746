/*
 * Holds the process-wide pointer that PlayerPrefs forwards through; bind() has to come before any
 * read or write.
 */
#include "engine/prefs/player_prefs.h"

namespace engine {
namespace {

// The bound service; PlayerPrefs never owns it.
PreferencesStore*& boundStore() {
    // Created on first use, so the order of static initialisation does not matter.
    static PreferencesStore* store = nullptr;
    return store;
}

}  // namespace

void PlayerPrefs::bind(PreferencesStore* store) {
    boundStore() = store;
}

bool PlayerPrefs::isBound() {
    return boundStore() != nullptr;
}

PreferencesStore& PlayerPrefs::store() {
    PreferencesStore* store = boundStore();
    if (!store) throw PrefsError("PlayerPrefs: no preferences store is bound");
    return *store;
}

}  // namespace engine
