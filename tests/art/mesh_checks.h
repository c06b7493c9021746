#pragma once
// Shape checks shared by the art tests: well-formedness, winding, closedness and orientation.

#include <string>
#include <vector>

#include "engine/render/mesh_data.h"

namespace art_test {

/// Every problem found in the mesh, each as a readable line; empty when the mesh is sound.
/// Checks index range and count, unit normals, no degenerate triangles and that each
/// triangle's winding agrees with its stored normal.
std::vector<std::string> formProblems(const engine::MeshData& mesh);

/// Problems with the mesh being a union of closed, outward-facing solids: every edge is met by
/// the opposite edge as often as by itself, and every connected piece encloses positive volume.
std::vector<std::string> closedSolidProblems(const engine::MeshData& mesh);

/// Volume enclosed by the triangles (positive when they face outward); meaningful for closed
/// meshes.
double signedVolume(const engine::MeshData& mesh);

/// Distinct vertex colours, quantised to 1/255.
std::vector<unsigned> colorSet(const engine::MeshData& mesh);

}  // namespace art_test
