#pragma once
/// The floating on-screen joystick: the pad jumps under the finger at a press, the handle
/// follows drags inside the pad's radius, and while the finger is down the routine "PlayerMove"
/// walks the player at moveSpeed in the handle's direction and turns it towards it. The first
/// press of a play scene enables the score keeper. The stick follows the finger that pressed
/// it and ignores every other finger; it takes no press while the game is over. Drags are
/// measured in canvas units, so the handle stays under the finger at every screen size.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace game {

class GameController;
class ScoreManagment;

class JoyStick : public engine::Behaviour,
                 public engine::PointerDownHandler,
                 public engine::DragHandler,
                 public engine::PointerUpHandler {
  public:
    /// Name of the movement routine, started at a press and stopped at the release.
    static constexpr const char* kMoveRoutine = "PlayerMove";

    /// The object moved and turned. Set in the scene.
    engine::Ref<engine::GameObject> player;
    /// Direction of travel: a unit vector in the XZ plane, or zero.
    engine::Vec3 move{};
    /// Walking speed in units per second; also the turning rate. Set in the scene.
    float moveSpeed = 0;
    engine::Ref<engine::RectTransform> pad;
    engine::Ref<engine::RectTransform> handle;
    /// The pad's world position at the press, where it returns at the release.
    engine::Vec3 firstPositionOfJoyStick{};
    bool gameIsStart = false;
    engine::Ref<ScoreManagment> scoreManagment;
    /// Presses are refused while its game is over. Set in the scene.
    engine::Ref<GameController> gameController;
    /// From a press to its release; a second press meanwhile is ignored.
    bool clicked = false;

    void onPointerDown(const engine::PointerEventData& e) override;
    void onDrag(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;

    /// The press, drag and release steps of `finger` at a screen position in pixels.
    void press(engine::Vec2 screen, int finger = 0);
    void drag(engine::Vec2 screen, int finger = 0);
    void release(int finger);
    /// Lets go whatever finger holds the stick; run by the game controller at game over.
    void release();

    /// One pass of the movement routine: walk and turn by one frame.
    void movePlayerOneFrame();

  private:
    /// Screen pixels per canvas unit of the canvas the pad is drawn on.
    float pixelsPerUnit() const;

    /// The finger holding the stick while clicked.
    int finger_ = -1;
};

}  // namespace game
