#include "game/gameplay/key_steering.h"

#include <cmath>
#include <optional>

#include "engine/ui/button.h"
#include "game/gameplay/joy_stick.h"
#include "game/gameplay/pause_menu.h"

namespace game {

namespace {

/// How far past the pad's rim the keys push the handle: the drag clamps it to the rim.
constexpr float kPushBeyondRim = 2;

std::optional<int> sideOf(const std::string& key) {
    if (key == "A" || key == "Left") return 0;
    if (key == "D" || key == "Right") return 1;
    if (key == "S" || key == "Down") return 2;
    if (key == "W" || key == "Up") return 3;
    return std::nullopt;
}

}  // namespace

engine::Vec2 keyDirection(bool left, bool right, bool down, bool up) {
    engine::Vec2 d{float(right) - float(left), float(up) - float(down)};
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0 ? d / length : engine::Vec2{};
}

bool KeySteering::onKey(const engine::KeyEvent& e) {
    std::optional<int> side = sideOf(e.key);
    if (!side && e.key != "Space") return false;
    PauseMenu* pause = pauseMenu.get();
    bool paused = pause && pause->isPaused();
    if (side) {
        // Key-ups are always noted, so a key let go during the pause does not stick.
        held_[static_cast<std::size_t>(*side)] = e.down;
        if (paused) return false;
        steer();
        return true;
    }
    if (paused || !e.down) return false;
    engine::GameObject* fire = fireButton.get();
    if (!fire || !fire->activeInHierarchy()) return false;
    auto* button = fire->getComponent<engine::Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable()) return false;
    button->press();
    return true;
}

void KeySteering::steer() {
    JoyStick* joy = joyStick.get();
    if (!joy) return;
    // The stick was released meanwhile (game over, pause): the keys must press it again.
    if (owning_ && !joy->clicked) owning_ = false;
    engine::Vec2 dir = keyDirection(held_[Left], held_[Right], held_[Down], held_[Up]);
    if (dir.x == 0 && dir.y == 0) {
        letGo();
        return;
    }
    if (!owning_) {
        if (joy->clicked) return;  // a finger holds the stick
        if (!joy->gameObject().activeInHierarchy() || !joy->pad->gameObject().activeInHierarchy())
            return;
        engine::Vec3 centre = joy->pad->transform().position();
        joy->press({centre.x, centre.y}, kKeyFinger);
        owning_ = joy->clicked;
        if (!owning_) return;
    }
    engine::Vec3 centre = joy->pad->transform().position();
    // The pad's radius in screen pixels, for any canvas scale.
    engine::Vec3 scale = joy->pad->transform().lossyScale();
    float reach = joy->pad->rect().width * 0.5f * std::max(scale.x, 1e-3f) * kPushBeyondRim;
    joy->drag({centre.x + dir.x * reach, centre.y + dir.y * reach}, kKeyFinger);
}

void KeySteering::letGo() {
    JoyStick* joy = joyStick.get();
    if (owning_ && joy) joy->release(kKeyFinger);
    owning_ = false;
}

void KeySteering::onDisable() {
    held_ = {};
    letGo();
}

}  // namespace game
