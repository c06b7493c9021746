#pragma once
/// Input gathered by one pump of the window's events, as plain values. Positions are window
/// pixels (the drawable's pixels) with the origin at the bottom-left, y up.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/app_lifecycle.h"
#include "engine/core/pointer_event.h"

namespace engine {

/// A key that went down or up (repeats of a held key are left out), named as SDL names it:
/// "Space", "W", "Left", ... Escape and the phone's back key count as back presses instead.
struct KeyChange {
    std::string name;
    bool down = true;
    bool operator==(const KeyChange&) const = default;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// Scale of the "Mouse X" axis: pointer pixels moved per frame times this, as a desktop mouse
/// axis reads.
inline constexpr float kMouseAxisPerPixel = 0.1f;

struct InputFrame {
    std::vector<PointerEvent> pointers;  ///< in the order they happened; drags coalesced
    float mouseX = 0;                    ///< horizontal motion axis, only while a pointer is down
    int backPresses = 0;                 ///< Escape or the phone's back key
    std::vector<KeyChange> keys;         ///< the other keys, in the order they happened
    bool focusLost = false;              ///< the window lost the keyboard focus
    bool quit = false;                   ///< the window was closed or quit was asked
    std::optional<WindowSize> resized;   ///< the last new size in pixels, if it changed
    std::vector<AppEvent> appEvents;     ///< the system's lifecycle events, in order
    bool exposed = false;  ///< the window's contents were lost (uncovered): draw again
};

}  // namespace engine
