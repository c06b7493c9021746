#pragma once
/// Desktop keys for the play scene: W A S D and the arrow keys steer through the joystick
/// exactly as a finger would (the first key down presses the stick at its pad, every change of
/// the held keys drags the handle to the pad's rim in their direction, the last key up releases
/// it), and Space presses the fire button. A stick already held by a finger keeps its finger;
/// while the game is paused the keys are left alone.

#include <array>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/key_input.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class JoyStick;
class PauseMenu;

/// The screen direction (x right, y up) of a set of held keys: left, right, down, up. Opposite
/// keys cancel; the result is a unit vector or zero.
engine::Vec2 keyDirection(bool left, bool right, bool down, bool up);

class KeySteering : public engine::Behaviour, public engine::KeyHandler {
  public:
    /// The pointer id the keys hold the stick with: no finger or mouse has it.
    static constexpr int kKeyFinger = 100;

    // Set in the scene.
    engine::Ref<JoyStick> joyStick;
    engine::Ref<engine::GameObject> fireButton;
    engine::Ref<PauseMenu> pauseMenu;

    bool onKey(const engine::KeyEvent& e) override;
    void onDisable() override;

  private:
    enum Side { Left, Right, Down, Up };
    void steer();
    void letGo();

    std::array<bool, 4> held_{};
    bool owning_ = false;
};

}  // namespace game
