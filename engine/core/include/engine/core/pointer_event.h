#pragma once
/// A pointer event as the platform reports it and the UI and scene input receive it: one type
/// from the window to the handlers. Positions are screen pixels, origin bottom-left, y up.

namespace engine {

enum class PointerPhase { Down, Drag, Up };

/// A mouse or touch contact. The mouse is finger 0; touches take the lowest free id.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int finger = 0;
    float x = 0;
    float y = 0;
    bool operator==(const PointerEvent&) const = default;
};

}  // namespace engine
