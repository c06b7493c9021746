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
/// The player is drawn (and collides) a little larger than life, to read at a glance.
inline constexpr float kPlayerScale = 1.5f;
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
/// Camera position relative to the player: high above and a little behind, so about a third
/// of the arena's width is in view and enemies coming from behind are seen as early as those
/// ahead.
inline constexpr engine::Vec3 kCameraOffset{0, 17, -6};
/// The camera looks at this point relative to the player (a little behind it), which puts as
/// much floor behind the player on screen as ahead of it.
inline constexpr engine::Vec3 kCameraAim{0, 0, -1.5f};

/// Where the game-over panel waits out of view, in local Y.
inline constexpr float kPanelHiddenY = 500;
/// Small enough that the panel is wholly off screen at its hidden place above the canvas: the
/// play scene's canvas is always 720 units tall (it follows the screen's height), so the
/// panel's lower edge (500 - 270 / 2 = 365) stays above its top (360) at every aspect ratio.
inline constexpr engine::Vec2 kPanelSize{760, 270};
/// The play scene's canvas scales with the screen's height alone.
inline constexpr float kCanvasMatchHeight = 1;

/// The gun's place on a player of `playerScale`, in the player's local space: at the drawn
/// barrel's height and reach, but only as far to the side in world units as the skin's muzzle
/// at scale 1. An enemy walks straight at the player's centre, so a shot aimed at it must leave
/// well inside its box's half-width, however large the player is drawn.
engine::Vec3 gunLocalPosition(float playerScale);

}  // namespace game_scene

/// Builds the play scene into the engine's active scene (the scene builder of "Game").
void buildGameScene(engine::Engine& engine, const SceneAssets& assets);

}  // namespace game
