#pragma once
/// The player's skins: one low-poly character per skin index, each with its own shape and colour.
/// Every skin stands on y = 0, is about 1 unit wide and 1.8 units tall, faces +Z and holds a gun
/// pointing +Z in its right hand (on +X, the side the scenes show on the right). Indexes run from 0
/// to skinCount() - 1; any other index throws std::out_of_range.

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace game::art {

/// Number of skins, the same for every build.
int skinCount();

/// The skin's mesh in its own space (origin between the feet).
engine::MeshData skinMesh(int index);

/// Tip of the skin's gun barrel in the skin's own space: where bullets appear.
engine::Vec3 skinMuzzleOffset(int index);

/// Localization key of the skin's display name, e.g. "skin_robot".
std::string_view skinNameKey(int index);

/// The skin's main colour, for its button in the skin chooser.
engine::Color skinColor(int index);

}  // namespace game::art
