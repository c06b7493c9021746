/*
 * Builds the bullet, the player's disc, a stand and the arena's floor, wall and surroundings as
 * flat-coloured meshes. Parts are shaped around the origin with the mesh toolkit, some faces are
 * recoloured by their normal, and the result is moved or merged. Floor brightness and scenery
 * placement come from integer hashes of tile, side and slot numbers, so equal arguments give equal
 * meshes. No state is kept between calls.
 */
#include "game/art/props.h"

#include <algorithm>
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
    // Recolouring has to come before the turn, while the head still points along +Y; the quarter
    // turn about X then carries it to +Z. Only the last taper, from radius 0.09 to 0, faces up
    // enough to reach 0.3.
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
            float wobble = 0.97f + 0.06f * static_cast<float>(h % 1000u) / 1000.0f;
            Color c = shade((i + j) % 2 == 0 ? light : dark, wobble);
            float x0 = -0.5f + step * static_cast<float>(i),
                  z0 = -0.5f + step * static_cast<float>(j);
            // The last row and column end on exactly 0.5, so rounding in step cannot leave the
            // floor short of its unit size.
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
    recolorFacing(wall, {0, 1, 0}, 0.9f, shade(side, 1.45f));
    recolorFacing(wall, {0, -1, 0}, 0.9f, shade(side, 0.7f));
    return wall;
}

MeshData pedestalMesh() {
    constexpr Color side{0.93f, 0.72f, 0.35f};
    MeshData stand = prism(20, 1.0f, 1.0f, side);
    recolorFacing(stand, {0, 1, 0}, 0.9f, shade(side, 1.25f));
    // The prism is centred on the origin, so half its height of 1 lifts the base to y = 0.
    for (auto& v : stand.vertices) v.position.y += 0.5f;
    return stand;
}

namespace {

/// A fixed hash of two integers in 0..1, so the scattering is the same on every run.
float scatter(int a, int b) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^
                      static_cast<std::uint32_t>(b) * 19349663u ^ 0x9e3779b9u;
    h = (h ^ (h >> 15)) * 0x2c1b3c6du;
    h ^= h >> 12;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

MeshData tree(float height, Color leaves) {
    // For height 4 the trunk spans 0 to 1.4 and the cone 0.9 to 3.9, so the crown overlaps the
    // trunk and no gap shows.
    MeshData t =
        placed(prism(6, 0.25f, height * 0.35f, {0.45f, 0.3f, 0.18f}), {{0, height * 0.175f, 0}});
    append(t, placed(cone(7, height * 0.3f, height * 0.75f, leaves), {{0, height * 0.6f, 0}}));
    return t;
}

}  // namespace

MeshData surroundingsMesh(float arenaSize, float reach) {
    const float half = arenaSize * 0.5f;
    const float outer = half + reach;
    // The meadow: a frame of four strips round the arena, so nothing lies under its floor.
    constexpr Color grass{0.45f, 0.62f, 0.36f};
    constexpr float y = -0.02f;
    MeshData mesh;
    // Each strip is x from, x to, z from, z to. The first two span the full width with the
    // corners; the last two fill only the stretch between them, so no strips overlap.
    const std::array<std::array<float, 4>, 4> strips = {{{-outer, outer, half, outer},
                                                         {-outer, outer, -outer, -half},
                                                         {half, outer, -half, half},
                                                         {-outer, -half, -half, half}}};
    for (const auto& s : strips) {
        std::array corners{Vec3{s[0], y, s[2]}, Vec3{s[0], y, s[3]}, Vec3{s[1], y, s[3]},
                           Vec3{s[1], y, s[2]}};
        addFace(mesh, corners, grass);
    }
    // Trees and rocks in a band from 3 to 3 + band units outside each wall.
    const float band = std::min(reach - 3, 24.0f);
    // One item per slot of about 5 units: an arena of 40 gets 8 a side. Below 5 the count is 0 and
    // the loop body, which divides by it, is not reached.
    const int perSide = static_cast<int>(arenaSize / 5);
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < perSide; ++i) {
            float along =
                -half + (static_cast<float>(i) + scatter(side, i)) * (arenaSize / perSide);
            // A reach of 15 puts centres 3 to 15 units past the wall, still on the meadow; a reach
            // of 40 is capped at 3 to 27.
            float out = half + 3 + band * scatter(i, side + 7);
            Vec3 at = side == 0   ? Vec3{along, 0, out}
                      : side == 1 ? Vec3{along, 0, -out}
                      : side == 2 ? Vec3{out, 0, along}
                                  : Vec3{-out, 0, along};
            float kind = scatter(side * 31 + i, 3);
            if (kind < 0.7f) {
                Color leaves = shade({0.22f, 0.5f, 0.28f}, 0.85f + 0.3f * scatter(i, side));
                append(mesh, placed(tree(3 + 3 * scatter(side, i + 11), leaves), {at}));
            } else {
                float r = 0.6f + 0.9f * scatter(i + 5, side);
                // A rock of radius 1 is squashed to a half-height of at most 0.7 but centred at
                // 0.4, so its underside sinks into the ground.
                append(mesh,
                       placed(icosphere(r, {0.6f, 0.6f, 0.62f}, 0),
                              {{at.x, r * 0.4f, at.z}, engine::Quat::identity(), {1, 0.7f, 1}}));
            }
        }
    }
    return mesh;
}

}  // namespace game::art
