#pragma once
/// The game's preferences as an engine service: a static facade over the store the app binds
/// at start. Game code reads and writes its keys through PlayerPrefs. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/prefs/preferences_store.h"

namespace engine {

class PlayerPrefs {
  public:
    /// Makes `store` the one PlayerPrefs forwards to (not owned; it must outlive the binding).
    /// nullptr unbinds.
    static void bind(PreferencesStore* store);
    static bool isBound();
    /// The bound store; throws PrefsError when none is bound.
    static PreferencesStore& store();

    static int getInt(std::string_view key, int defaultValue) {
        return store().getInt(key, defaultValue);
    }
    /// getInt for reads in a frame's hot path: a key read before is answered from memory, with
    /// no database query, until a write through the bound store (or another bind) may have
    /// changed it. A change another process makes to the file is seen only after that.
    static int getIntCached(std::string_view key, int defaultValue);
    static void setInt(std::string_view key, int value) { store().setInt(key, value); }
    static std::string getString(std::string_view key, std::string defaultValue) {
        return store().getString(key, std::move(defaultValue));
    }
    /// "" when the key holds no string.
    static std::string getString(std::string_view key) { return store().getString(key); }
    static void setString(std::string_view key, std::string_view value) {
        store().setString(key, value);
    }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static void deleteKey(std::string_view key) { store().deleteKey(key); }
    static void save() { store().save(); }
    /// The writes made inside `writes` land together and durably, or not at all.
    static void transaction(const std::function<void()>& writes) { store().transaction(writes); }
};

}  // namespace engine
