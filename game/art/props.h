#pragma once
/// The arena's props and the bullet. The floor and the wall are unit pieces that the play scene
/// scales to the arena's size; the renderer adds the shadows.

#include "engine/render/mesh_data.h"

namespace game::art {

/// Bright elongated bullet along Z, about 0.3 long and 0.1 thick, centred on the origin.
engine::MeshData bulletMesh();

/// Floor tile of 1 x 1 on XZ centred on the origin, top at y = 0 facing up, made of
/// `cells` x `cells` squares in a soft checker. Throws std::invalid_argument unless 1..256.
engine::MeshData floorMesh(int cells = 16);

/// Unit cube centred on the origin with a lighter top face: one block of the arena's wall.
engine::MeshData wallMesh();

/// Round low-poly stand for the skin chooser's preview: radius 1, height 1, standing on y = 0
/// with a lighter top face.
engine::MeshData pedestalMesh();

}  // namespace game::art
