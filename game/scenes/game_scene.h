#pragma once
/// The play scene "Game": a square arena centred on the origin with four walls, the player with
/// its gun and skin placeholder, the following camera, a light, the HUD (joystick, fire button,
/// bullet and score labels, game-over panel) and the game controller with its score keeper.

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

struct SceneAssets;

namespace game_scene {

/// Edge of the square floor in world units (its local scale on X and Z). With the player's
/// scale of 1 the spawn area reaches 49.5 from the centre, well beyond the 30-unit margin.
inline constexpr float kArenaSize = 100;
inline constexpr float kPlayerScale = 1;
inline constexpr float kWallThickness = 1;
inline constexpr float kWallHeight = 2;
/// The joystick's walking speed (units per second) and turning rate.
inline constexpr float kJoyStickMoveSpeed = 9;
/// Pad and handle diameters and the pad's resting centre from the touch area's bottom-left,
/// in canvas units.
inline constexpr float kPadSize = 220;
inline constexpr float kHandleSize = 96;
inline constexpr engine::Vec2 kPadRest{230, 210};
/// The touch area covers this fraction of the screen's width, from the left edge.
inline constexpr float kJoyStickAreaWidth = 0.5f;
inline constexpr float kFireButtonSize = 180;
inline constexpr engine::Vec2 kFireButtonFromBottomRight{-200, 200};
/// Camera position relative to the player: above and behind, looking down at it.
inline constexpr engine::Vec3 kCameraOffset{0, 12, -8.5f};
/// Where the game-over panel waits out of view, in local Y.
inline constexpr float kPanelHiddenY = 500;
/// Small enough that the panel is wholly off screen at its hidden place above the canvas.
inline constexpr engine::Vec2 kPanelSize{760, 270};

}  // namespace game_scene

/// Builds the play scene into the engine's active scene (the scene builder of "Game").
void buildGameScene(engine::Engine& engine, const SceneAssets& assets);

}  // namespace game
