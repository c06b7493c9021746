#pragma once
/// Named input axes for the frame ("Mouse X": horizontal pointer motion while a pointer drags).
/// The platform layer sets them before each frame; game code reads them during it. An engine
/// service: one set per process, main thread only.

#include <string_view>

namespace engine {

class InputAxes {
  public:
    /// The axis' value this frame; 0 for an unknown or idle axis.
    static float get(std::string_view name);
    static void set(std::string_view name, float value);
    /// Sets every axis back to 0 (after each frame).
    static void clear();
};

}  // namespace engine
