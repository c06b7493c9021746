#pragma once
// Small meshes for the renderer's tests.

#include <cstdint>

#include "engine/render/mesh_data.h"

namespace render_test {

/// A unit cube centred on the origin, one colour, one normal per face (12 triangles).
inline engine::MeshData cube(engine::Color color = {1, 1, 1, 1}) {
    using engine::Vec3;
    engine::MeshData mesh;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        Vec3 u = n.y != 0 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = engine::cross(n, u);
        auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            mesh.vertices.push_back({n * 0.5f + u * (c[0] * 0.5f) + v * (c[1] * 0.5f), n, color});
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

/// A flat square floor of side `size` at y = 0, facing up (2 triangles).
inline engine::MeshData floor(float size, engine::Color color) {
    engine::MeshData mesh;
    float h = size * 0.5f;
    engine::Vec3 up{0, 1, 0};
    mesh.vertices = {{{-h, 0, -h}, up, color},
                     {{-h, 0, h}, up, color},
                     {{h, 0, h}, up, color},
                     {{h, 0, -h}, up, color}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

}  // namespace render_test
