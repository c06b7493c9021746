#pragma once
/// The enemy kinds' looks: one low-poly creature per kind, about 1 unit wide, standing on y = 0 and
/// facing +Z (the enemy turns to face the player). Kinds run from 0 to enemyKindCount() - 1; any
/// other kind throws std::out_of_range.

#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace game::art {

/// Number of enemy kinds.
int enemyKindCount();

/// The kind's mesh in its own space (origin on the ground under its middle).
engine::MeshData enemyMesh(int kind);

/// The kind's main colour, used for its explosion particles.
engine::Color enemyColor(int kind);

}  // namespace game::art
