#pragma once
/// Pieces shared by the characters of the game (the gun every skin holds, cartoon eyes), built
/// with the mesh toolkit. Used by the skin and enemy builders.

#include <stdexcept>
#include <string>
#include <string_view>

#include "game/art/mesh_builder.h"

namespace game::art {

/// Where the gun's barrel ends, relative to the point where the gun is held.
inline constexpr engine::Vec3 kGunMuzzleFromGrip{0, 0.03f, 0.42f};

/// A small blaster held at the origin (the grip), barrel along +Z ending at kGunMuzzleFromGrip.
engine::MeshData gunMesh(engine::Color body, engine::Color trim);

/// A round eye looking along +Z: white ball with a dark pupil in front, centred on the origin.
engine::MeshData eyeMesh(float radius, engine::Color white, engine::Color pupil);

/// The entry at `index` of a fixed table of characters; std::out_of_range names the index and
/// the valid range ("skin index 7 is not in 0..5").
template <class Table>
const typename Table::value_type& tableEntry(const Table& table, int index, std::string_view what) {
    if (index < 0 || index >= static_cast<int>(table.size())) {
        throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " is not in 0.." +
                                std::to_string(table.size() - 1));
    }
    return table[static_cast<std::size_t>(index)];
}

}  // namespace game::art
