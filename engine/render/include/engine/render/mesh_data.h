#pragma once
/// CPU-side triangle meshes: what procedural art builds and the renderer uploads. Flat shading is
/// made by giving each face its own vertices with the face normal.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Color color;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t>
        indices;  ///< three per triangle, counter-clockwise when seen from outside
};

}  // namespace engine
