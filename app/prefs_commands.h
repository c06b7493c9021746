#pragma once
// The automation driver's `prefs` command over the game's preferences store.

#include "automation_driver.h"

namespace engine {
class PreferencesStore;
}

namespace pondrel {

void registerPrefsCommand(AutomationDriver& driver, engine::PreferencesStore& store);

}  // namespace pondrel
