#pragma once
// The automation driver's UI commands (click, pointer, slider, dropdown) and the UI fields of
// the objects listing, all going through the UI's event system as a player's input would.

#include "automation_driver.h"

namespace pondrel {

class GameRuntime;

void registerUiCommands(AutomationDriver& driver, GameRuntime& runtime);

}  // namespace pondrel
