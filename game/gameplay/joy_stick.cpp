/*
 * Turns one finger's press, drag and release into a walking direction for the player. press()
 * claims the finger and starts the routine, drag() only updates move, and the routine applies move
 * on each pass until release() stops it. The clicked flag and finger_ guard these steps, so they
 * must change together.
 */
#include "game/gameplay/joy_stick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/ui/canvas.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/score_managment.h"

namespace game {

namespace {

/// Squared length under which a direction counts as zero.
constexpr float kZeroSqLength = 1e-10f;
constexpr float kMinDirectionLength = 0.00001f;

float fixedPhysicsStep(engine::Engine& engine) {
    if (auto* physics = engine.findSystem<engine::PhysicsSystem>()) {
        return static_cast<float>(physics->settings().fixedStep);
    }
    return static_cast<float>(engine::Engine::kFixedDelta);
}

// Never ends by itself; release() stops it by name. The reference is tested on each pass in case
// the joystick is gone.
engine::Coroutine playerMove(engine::Ref<JoyStick> self) {
    for (;;) {
        if (JoyStick* joy = self.get()) joy->movePlayerOneFrame();
        co_yield nullptr;
    }
}

}  // namespace

void JoyStick::onPointerDown(const engine::PointerEventData& e) {
    press(e.position, e.finger);
}

void JoyStick::onDrag(const engine::PointerEventData& e) {
    drag(e.position, e.finger);
}

void JoyStick::onPointerUp(const engine::PointerEventData& e) {
    release(e.finger);
}

float JoyStick::pixelsPerUnit() const {
    engine::Canvas* canvas = pad->gameObject().getComponentInParent<engine::Canvas>();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The result is used as a divisor, so a scale of 0 or less becomes 1.
    return scale > 0 ? scale : 1.0f;
}

void JoyStick::press(engine::Vec2 screen, int finger) {
    if (clicked) return;
    if (GameController* c = gameController.get(); c && c->isGameOver()) return;
    clicked = true;
    finger_ = finger;
    // Must be saved before the pad jumps to the finger, or release() would have no resting place
    // to restore.
    firstPositionOfJoyStick = pad->transform().position();
    pad->transform().setPosition({screen.x, screen.y, 0});
    if (!gameIsStart) {
        gameIsStart = true;
        scoreManagment->setEnabled(true);
    }
    engine::startRoutine(*this, playerMove(engine::Ref<JoyStick>(this)), kMoveRoutine);
}

void JoyStick::drag(engine::Vec2 screen, int finger) {
    if (!clicked || finger != finger_) return;
    engine::Vec3 padPos = pad->transform().position();
    float perUnit = pixelsPerUnit();
    engine::Vec2 d{(screen.x - padPos.x) / perUnit, (screen.y - padPos.y) / perUnit};
    float r = pad->rect().width * 0.5f;
    float sq = d.x * d.x + d.y * d.y;
    // Pulls the handle back to the rim in the same direction: with a radius of 50, (60, 80) has
    // length 100 and becomes (30, 40).
    if (sq > r * r) d = d / std::sqrt(sq) * r;
    handle->transform().setLocalPosition({d.x, d.y, 0});
    engine::Vec3 h = handle->transform().localPosition();
    float step = fixedPhysicsStep(engine());
    // Screen up becomes world Z. Normalising below cancels speed and step, which matter only for
    // the zero threshold, so any drag past it walks at full speed: a handle at (3, 4) gives (0.6,
    // 0, 0.8).
    engine::Vec3 v{h.x * moveSpeed * step, 0, h.y * moveSpeed * step};
    float length = v.length();
    move = length > kMinDirectionLength ? v / length : engine::Vec3{};
}

void JoyStick::release(int finger) {
    if (!clicked || finger != finger_) return;
    release();
}

void JoyStick::release() {
    handle->transform().setLocalPosition({0, 0, 0});
    move = {};
    // Without a press no resting place was saved: the pad stays where it rests.
    if (clicked) pad->transform().setPosition(firstPositionOfJoyStick);
    engine::stopRoutine(*this, kMoveRoutine);
    clicked = false;
    finger_ = -1;
}

void JoyStick::movePlayerOneFrame() {
    engine::Transform& t = player->transform();
    float dt = engine().clock().deltaTime();
    if (pad->gameObject().activeInHierarchy()) t.translate(move * (moveSpeed * dt));
    // With no direction there is nothing to face, so the player keeps its last rotation.
    if (engine::dot(move, move) >= kZeroSqLength) {
        engine::Quat look = engine::Quat::lookRotation(move / moveSpeed, {0, 1, 0});
        // Turns by a share of the remaining angle: speed 5 and a 0.02 s frame cover a tenth of it.
        t.setRotation(engine::slerp(t.rotation(), look, moveSpeed * dt));
    }
}

}  // namespace game
