#pragma once
/// The arena's props and the bullet. The floor and the wall are unit pieces that the play scene
/// scales to the arena's size; the renderer adds the shadows.

#include "engine/render/mesh_data.h"

namespace game::art {

/// Bright elongated tracer along Z, 1.2 long and 0.18 thick, centred on the origin, its head
/// (+Z) white-hot and its tail yellow.
engine::MeshData bulletMesh();
/// A bright cyan flat disc of radius 0.7 lying on y = 0: the light under the player, a colour
/// no enemy and not the floor has.
engine::MeshData playerRingMesh();

/// Floor tile of 1 x 1 on XZ centred on the origin, top at y = 0 facing up, made of
/// `cells` x `cells` squares in a soft checker. Throws std::invalid_argument unless 1..256.
engine::MeshData floorMesh(int cells = 16);

/// Unit cube centred on the origin with a lighter top face: one block of the arena's wall.
engine::MeshData wallMesh();

/// Round low-poly stand for the skin chooser's preview: radius 1, height 1, standing on y = 0
/// with a lighter top face.
engine::MeshData pedestalMesh();

/// The land beyond an arena of side `arenaSize` (centred on the origin): a meadow reaching
/// `reach` past each wall, a little below the arena's floor, with trees and rocks scattered in
/// a band outside the walls, the same on every run. One mesh, so it costs one draw.
engine::MeshData surroundingsMesh(float arenaSize, float reach);

}  // namespace game::art
