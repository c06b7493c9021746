#pragma once
// The game in a window: SDL window and GL renderer, real input and audio, frames paced by the
// display. Also the screenshot mode and the automation driver in a window.

#include "options.h"

namespace pondrel {

/// Runs until the window closes or the game quits; returns the exit status.
int runWindowed(const Options& options);

}  // namespace pondrel
