#pragma once
/// Pieces shared by the characters of the game (the gun every skin holds, cartoon eyes), built
/// with the mesh toolkit. Used by the skin and enemy builders.

#include "game/art/mesh_builder.h"

namespace game::art {

/// Where the gun's barrel ends, relative to the point where the gun is held.
inline constexpr engine::Vec3 kGunMuzzleFromGrip{0, 0.03f, 0.42f};

/// A small blaster held at the origin (the grip), barrel along +Z ending at kGunMuzzleFromGrip.
engine::MeshData gunMesh(engine::Color body, engine::Color trim);

/// A round eye looking along +Z: white ball with a dark pupil in front, centred on the origin.
engine::MeshData eyeMesh(float radius, engine::Color white, engine::Color pupil);

}  // namespace game::art
