#pragma once
/// Low-poly building blocks for the game's procedural art. Every shape is flat shaded: each face
/// gets its own vertices carrying the face normal and one colour, wound counter-clockwise seen from
/// outside. Shapes are built around the origin and placed with a Placement when merged.

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace game::art {

/// Scale, then rotate, then translate. A negative scale mirrors the part; winding is kept outward.
struct Placement {
    engine::Vec3 position{};
    engine::Quat rotation = engine::Quat::identity();
    engine::Vec3 scale = engine::Vec3::one();
};

/// Axis-aligned bounds of a mesh's vertex positions.
struct Bounds {
    engine::Vec3 min{};
    engine::Vec3 max{};
    engine::Vec3 size() const { return max - min; }
};

/// Point on the profile of a lathed shape: distance from the Y axis and height.
struct ProfilePoint {
    float radius = 0;
    float y = 0;
};

/// Appends one convex planar face (corners counter-clockwise seen from outside, at least three).
/// Corners that repeat the previous one are dropped, so a quad that pinches to a point at a pole
/// becomes a triangle. Throws std::invalid_argument for fewer than three distinct corners.
void addFace(engine::MeshData& mesh, std::span<const engine::Vec3> corners, engine::Color color);

/// Box of the given full size, centred on the origin.
engine::MeshData box(engine::Vec3 size, engine::Color color);

/// Ramp: full height at -Z, sloping down to the bottom edge at +Z; centred on the origin.
engine::MeshData wedge(engine::Vec3 size, engine::Color color);

/// Surface of revolution about the Y axis: the profile runs from bottom to top; a point with
/// radius 0 closes the shape there, and a first or last point with radius > 0 gets a flat cap.
/// Throws std::invalid_argument for fewer than 3 sides or 2 profile points.
engine::MeshData lathe(std::span<const ProfilePoint> profile, int sides, engine::Color color);

/// Prism with `sides` sides (a low-poly cylinder) along Y, centred on the origin.
engine::MeshData prism(int sides, float radius, float height, engine::Color color);

/// Cone along Y, base at -height/2, apex at +height/2.
engine::MeshData cone(int sides, float radius, float height, engine::Color color);

/// Cylinder with rounded ends along Y, centred on the origin; `height` is the full length.
engine::MeshData capsule(int sides, float radius, float height, engine::Color color);

/// Icosahedron subdivided `level` times (0 gives 20 faces, 1 gives 80), centred on the origin.
engine::MeshData icosphere(float radius, engine::Color color, int level = 1);

/// The mesh with every position and normal moved by the placement.
engine::MeshData placed(engine::MeshData mesh, const Placement& placement);

/// Appends `part` to `into`, shifting its indices past the vertices already there.
void append(engine::MeshData& into, const engine::MeshData& part);

/// Recolours every face whose normal is within the given cone around `direction`
/// (dot product of the unit normal and the unit direction at least `minDot`).
void recolorFacing(engine::MeshData& mesh, engine::Vec3 direction, float minDot,
                   engine::Color color);

/// Placement that stands a part along Y (like prism, cone or capsule) on the segment from `from`
/// to `to`: centred between them and turned so its Y axis runs along the segment.
Placement along(engine::Vec3 from, engine::Vec3 to);

/// The mesh moved up or down so that its lowest point lies on y = 0.
engine::MeshData grounded(engine::MeshData mesh);

/// Bounds of the vertex positions; all zero for an empty mesh.
Bounds bounds(const engine::MeshData& mesh);

/// Colour scaled towards black (factor < 1) or white (factor > 1), alpha kept.
engine::Color shade(engine::Color color, float factor);

/// Collects parts with their placements into one mesh.
class MeshBuilder {
  public:
    MeshBuilder& add(const engine::MeshData& part, const Placement& placement = {});
    /// Adds the part and its mirror image across the X = 0 plane (for left/right pairs).
    MeshBuilder& addMirroredX(const engine::MeshData& part, const Placement& placement);
    const engine::MeshData& mesh() const { return mesh_; }
    engine::MeshData take() { return std::move(mesh_); }

  private:
    engine::MeshData mesh_;
};

}  // namespace game::art
