/*
 * Builds the bullet, the disc under the player, the floor and the wall block as plain meshes. Each
 * function starts from a toolkit shape or from single faces, then recolours or moves the result.
 * Nothing is random or stored, so equal arguments give equal meshes.
 */
#include "game/art/props.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/art/mesh_builder.h"

namespace game::art {

using engine::Color;
using engine::MeshData;
using engine::Vec3;

MeshData bulletMesh() {
    const std::array<ProfilePoint, 5> profile{
        {{0, -0.6f}, {0.05f, -0.4f}, {0.09f, 0.35f}, {0.09f, 0.5f}, {0, 0.6f}}};
    MeshData core = lathe(profile, 6, {1.0f, 0.92f, 0.3f});
    // Must run before the rotation, while the head still points along +Y. Only the closing slope
    // passes 0.3, with a normal y of about 0.6; the straight sides have 0.
    recolorFacing(core, {0, 1, 0}, 0.3f, {1.0f, 1.0f, 0.9f});  // hot white head
    return placed(std::move(core), {{}, engine::Quat::angleAxis(90, {1, 0, 0})});
}

MeshData playerRingMesh() {
    MeshData disc = prism(28, 0.7f, 0.02f, {0.3f, 0.9f, 1.0f});
    return grounded(std::move(disc));
}

MeshData floorMesh(int cells) {
    if (cells < 1 || cells > 256) {
        throw std::invalid_argument("floorMesh: cells must be in 1..256, got " +
                                    std::to_string(cells));
    }
    // Warm sand: every enemy kind (red, dark green, purple) stands out against it.
    constexpr Color light{0.86f, 0.81f, 0.7f};
    constexpr Color dark{0.8f, 0.75f, 0.64f};
    const float step = 1.0f / static_cast<float>(cells);
    MeshData mesh;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            // A fixed hash per tile gives a slight brightness wobble, the same on every run.
            std::uint32_t h = static_cast<std::uint32_t>(i) * 73856093u ^
                              static_cast<std::uint32_t>(j) * 19349663u;
            h = (h ^ (h >> 13)) * 0x5bd1e995u;
            // Ranges from 0.97 to just under 1.03; tile (0, 0) hashes to 0 and gets 0.97.
            float wobble = 0.97f + 0.06f * static_cast<float>(h % 1000u) / 1000.0f;
            Color c = shade((i + j) % 2 == 0 ? light : dark, wobble);
            float x0 = -0.5f + step * static_cast<float>(i),
                  z0 = -0.5f + step * static_cast<float>(j);
            // The last row and column end at exactly 0.5, so rounding in `step` can't move the
            // floor's outer edge.
            float x1 = i + 1 == cells ? 0.5f : x0 + step, z1 = j + 1 == cells ? 0.5f : z0 + step;
            std::array corners{Vec3{x0, 0, z0}, Vec3{x0, 0, z1}, Vec3{x1, 0, z1}, Vec3{x1, 0, z0}};
            addFace(mesh, corners, c);
        }
    }
    return mesh;
}

MeshData wallMesh() {
    constexpr Color side{0.55f, 0.6f, 0.78f};
    MeshData wall = box({1, 1, 1}, side);
    // A box normal's dot product with an axis is 1, 0 or -1, so 0.9 selects exactly one face.
    recolorFacing(wall, {0, 1, 0}, 0.9f, shade(side, 1.45f));
    recolorFacing(wall, {0, -1, 0}, 0.9f, shade(side, 0.7f));
    return wall;
}

}  // namespace game::art
