#pragma once
/// Keyboard keys for behaviours: a key event carries the key's name as the platform layer names
/// it ("Escape", "Space", "W", "Left", ...) and whether it went down or up. Behaviours that
/// implement KeyHandler are offered each event in scene order (the active scene, then the
/// persistent one); the first that takes it ends the offer.

#include <string>

namespace engine {

class Engine;

struct KeyEvent {
    std::string key;
    bool down = true;
};

class KeyHandler {
  public:
    virtual ~KeyHandler() = default;
    /// Returns whether the key was taken.
    virtual bool onKey(const KeyEvent& e) = 0;
};

/// Offers the event to every active, enabled KeyHandler component; whether one took it.
bool dispatchKey(Engine& engine, const KeyEvent& e);

}  // namespace engine
