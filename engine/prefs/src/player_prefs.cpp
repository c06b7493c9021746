/*
 * Gives static access to one bound preferences store and remembers a few integer reads. A cached
 * read fetches the store first, which throws when none is bound, then queries the database only if
 * the store's revision has moved or no slot matches.
 */
#include "engine/prefs/player_prefs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
namespace {

// The bound service; PlayerPrefs never owns it.
PreferencesStore*& boundStore() {
    static PreferencesStore* store = nullptr;
    return store;
}

// The last few hot-path reads, valid for the store's revision they were read at.
struct CachedInt {
    std::string key;
    int defaultValue = 0;
    int value = 0;
    std::uint64_t revision = 0;
    bool valid = false;
};
constexpr std::size_t kCachedInts = 8;
struct IntCache {
    std::array<CachedInt, kCachedInts> slots;
    std::size_t next = 0;  // the slot a new key replaces, round robin
};
IntCache& intCache() {
    static IntCache cache;
    return cache;
}

}  // namespace

void PlayerPrefs::bind(PreferencesStore* store) {
    boundStore() = store;
    // Each store counts revisions from 0, so a slot left from the previous store could match the
    // new one's number and return a stale value.
    for (CachedInt& slot : intCache().slots) slot.valid = false;
}

int PlayerPrefs::getIntCached(std::string_view key, int defaultValue) {
    PreferencesStore& bound = store();
    const std::uint64_t revision = bound.revision();
    IntCache& cache = intCache();
    for (CachedInt& slot : cache.slots) {
        // The default is part of the match because a missing key caches the default itself.
        if (slot.valid && slot.key == key && slot.defaultValue == defaultValue) {
            if (slot.revision != revision) {
                slot.value = bound.getInt(key, defaultValue);
                slot.revision = revision;
            }
            return slot.value;
        }
    }
    CachedInt& slot = cache.slots[cache.next];
    // From an empty cache, eight distinct key and default pairs fill slots 0 to 7; the ninth
    // replaces slot 0.
    cache.next = (cache.next + 1) % kCachedInts;
    slot.value = bound.getInt(key, defaultValue);
    slot.key = key;
    slot.defaultValue = defaultValue;
    slot.revision = revision;
    slot.valid = true;
    return slot.value;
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
