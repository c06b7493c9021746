/*
 * Generates low-poly solids and the operations that combine them. The solids all end in addFace,
 * which gives a face its own vertices with one shared flat normal, so edges look hard. Prism, cone
 * and capsule only prepare a profile for lathe, while box, wedge and icosphere go through
 * addOutwardFace, which corrects the winding itself. MeshBuilder places a copy of each part and
 * appends it with renumbered indices. Faces are wound counter-clockwise seen from outside, and
 * each operation has to preserve that.
 */
#include "game/art/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

namespace game::art {
namespace {

using engine::Color;
using engine::MeshData;
using engine::Vec3;

constexpr float kPi = std::numbers::pi_v<float>;

// Newell's method: robust normal of a planar polygon, area weighted before normalising.
Vec3 polygonNormal(std::span<const Vec3> corners) {
    // For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane only z gets a sum, 2.
    // Counter-clockwise corners thus give a normal towards the viewer, and its length is twice the
    // area.
    Vec3 n{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec3& a = corners[i];
        const Vec3& b = corners[(i + 1) % corners.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

Vec3 centroid(std::span<const Vec3> points) {
    Vec3 c{};
    for (const Vec3& p : points) c += p;
    return c / static_cast<float>(points.size());
}

// For convex solids: winds the face so that its normal points away from `inside`.
void addOutwardFace(MeshData& mesh, std::vector<Vec3> corners, Vec3 inside, Color color) {
    // Only the sign matters, so the normal need not have unit length. `inside` must lie strictly
    // within the solid: on the plane of a face the product is 0 and the given order is kept,
    // whichever way it faces.
    if (dot(polygonNormal(corners), centroid(corners) - inside) < 0) {
        std::reverse(corners.begin(), corners.end());
    }
    addFace(mesh, corners, color);
}

void requireSides(int sides, const char* shape) {
    if (sides < 3) {
        throw std::invalid_argument(std::string(shape) + ": sides must be at least 3, got " +
                                    std::to_string(sides));
    }
}

void requirePositive(float value, const char* shape, const char* field) {
    if (!(value > 0)) {
        throw std::invalid_argument(std::string(shape) + ": " + field + " must be positive, got " +
                                    std::to_string(value));
    }
}

}  // namespace

// Corners must be planar, convex and counter-clockwise from outside, as the normal comes from
// their order and the polygon is cut into a fan from its first corner. The checks come before the
// first write, so a refused face leaves the mesh as it was.
void addFace(MeshData& mesh, std::span<const Vec3> corners, Color color) {
    std::vector<Vec3> distinct;
    distinct.reserve(corners.size());
    for (const Vec3& c : corners) {
        // Lathe passes quads with two corners that meet on the axis; dropping repeated neighbours
        // turns these into triangles. The loop below does the same for a last corner equal to the
        // first.
        if (distinct.empty() || !(distinct.back() == c)) distinct.push_back(c);
    }
    while (distinct.size() > 1 && distinct.front() == distinct.back()) distinct.pop_back();
    if (distinct.size() < 3) {
        throw std::invalid_argument("addFace: a face needs three distinct corners, got " +
                                    std::to_string(distinct.size()));
    }
    Vec3 n = polygonNormal(distinct);
    if (n.length() < 1e-12f) throw std::invalid_argument("addFace: the face has no area");
    n = n.normalized();

    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Vec3& c : distinct) mesh.vertices.push_back({c, n, color});
    for (std::uint32_t i = 1; i + 1 < distinct.size(); ++i) {
        mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
    }
}

MeshData box(Vec3 size, Color color) {
    requirePositive(size.x, "box", "size.x");
    requirePositive(size.y, "box", "size.y");
    requirePositive(size.z, "box", "size.z");
    Vec3 h = size * 0.5f;
    auto corner = [&](int sx, int sy, int sz) {
        return Vec3{h.x * static_cast<float>(sx), h.y * static_cast<float>(sy),
                    h.z * static_cast<float>(sz)};
    };
    MeshData mesh;
    for (int s : {-1, 1}) {
        addOutwardFace(mesh,
                       {corner(s, -1, -1), corner(s, 1, -1), corner(s, 1, 1), corner(s, -1, 1)}, {},
                       color);
        addOutwardFace(mesh,
                       {corner(-1, s, -1), corner(1, s, -1), corner(1, s, 1), corner(-1, s, 1)}, {},
                       color);
        addOutwardFace(mesh,
                       {corner(-1, -1, s), corner(1, -1, s), corner(1, 1, s), corner(-1, 1, s)}, {},
                       color);
    }
    return mesh;
}

MeshData wedge(Vec3 size, Color color) {
    requirePositive(size.x, "wedge", "size.x");
    requirePositive(size.y, "wedge", "size.y");
    requirePositive(size.z, "wedge", "size.z");
    Vec3 h = size * 0.5f;
    // Bottom corners, then the top edge at the back.
    Vec3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
    Vec3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};
    std::array all{bl, br, fl, fr, tl, tr};
    // The origin will not do as the inside point here, because the slope from the top back edge to
    // the bottom front edge passes through it. The average of the corners lies at y = -h.y / 3 and
    // z = -h.z / 3, within the solid.
    Vec3 inside = centroid(all);
    MeshData mesh;
    addOutwardFace(mesh, {bl, br, fr, fl}, inside, color);
    addOutwardFace(mesh, {bl, br, tr, tl}, inside, color);
    addOutwardFace(mesh, {tl, tr, fr, fl}, inside, color);
    addOutwardFace(mesh, {bl, tl, fl}, inside, color);
    addOutwardFace(mesh, {br, tr, fr}, inside, color);
    return mesh;
}

// Turns the profile around the y axis. Its points must go from bottom to top, because the side
// quads are wound for that direction and not corrected afterwards. A first or last radius above 0
// is closed with a flat cap.
MeshData lathe(std::span<const ProfilePoint> profile, int sides, Color color) {
    requireSides(sides, "lathe");
    if (profile.size() < 2) {
        throw std::invalid_argument("lathe: the profile needs at least 2 points, got " +
                                    std::to_string(profile.size()));
    }
    // Ring point j of profile point i; j runs counter-clockwise seen from above, starting at +Z.
    std::vector<std::vector<Vec3>> rings;
    rings.reserve(profile.size());
    for (const ProfilePoint& p : profile) {
        if (p.radius < 0) {
            throw std::invalid_argument("lathe: profile radius must not be negative, got " +
                                        std::to_string(p.radius));
        }
        std::vector<Vec3> ring;
        ring.reserve(static_cast<std::size_t>(sides));
        for (int j = 0; j < sides; ++j) {
            float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
            ring.push_back(p.radius == 0
                               ? Vec3{0, p.y, 0}
                               : Vec3{p.radius * std::sin(a), p.y, p.radius * std::cos(a)});
        }
        rings.push_back(std::move(ring));
    }

    MeshData mesh;
    auto n = static_cast<std::size_t>(sides);
    if (profile.front().radius > 0) {
        // Rings run counter-clockwise seen from above, so the bottom one is reversed to face down;
        // the top cap uses its ring as it is.
        std::vector<Vec3> cap(rings.front().rbegin(), rings.front().rend());
        addFace(mesh, cap, color);
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        // A stretch lying on the axis has no surface, and addFace would throw for its quads.
        if (profile[i].radius == 0 && profile[i + 1].radius == 0) continue;
        for (std::size_t j = 0; j < n; ++j) {
            std::size_t k = (j + 1) % n;
            std::array quad{rings[i][j], rings[i][k], rings[i + 1][k], rings[i + 1][j]};
            addFace(mesh, quad, color);
        }
    }
    if (profile.back().radius > 0) addFace(mesh, rings.back(), color);
    return mesh;
}

MeshData prism(int sides, float radius, float height, Color color) {
    requirePositive(radius, "prism", "radius");
    requirePositive(height, "prism", "height");
    std::array profile{ProfilePoint{radius, -height / 2}, ProfilePoint{radius, height / 2}};
    return lathe(profile, sides, color);
}

MeshData cone(int sides, float radius, float height, Color color) {
    requirePositive(radius, "cone", "radius");
    requirePositive(height, "cone", "height");
    std::array profile{ProfilePoint{radius, -height / 2}, ProfilePoint{0, height / 2}};
    return lathe(profile, sides, color);
}

MeshData capsule(int sides, float radius, float height, Color color) {
    requirePositive(radius, "capsule", "radius");
    if (!(height >= 2 * radius)) {
        throw std::invalid_argument("capsule: height must be at least twice the radius, got " +
                                    std::to_string(height));
    }
    // Two latitude steps per rounded end keep it low-poly.
    constexpr int kSteps = 2;
    // These are the heights where the rounded ends meet the straight side. For radius 1 and height
    // 4 they are -1 and 1, and the profile is (0, -2), (0.71, -1.71), (1, -1), (1, 1), (0.71,
    // 1.71), (0, 2).
    float bottom = -height / 2 + radius, top = height / 2 - radius;
    // Both poles are written with a literal radius of 0: the cosine of a rounded quarter turn
    // would not be exactly 0, and lathe tests for equality.
    std::vector<ProfilePoint> profile{{0, -height / 2}};
    for (int s = 1; s <= kSteps; ++s) {
        float a = -kPi / 2 + kPi / 2 * static_cast<float>(s) / kSteps;
        profile.push_back({radius * std::cos(a), bottom + radius * std::sin(a)});
    }
    // At height = 2 * radius the two ends share one equator; adding it twice would give quads
    // without area, which addFace refuses.
    if (top > bottom) profile.push_back({radius, top});
    for (int s = 1; s < kSteps; ++s) {
        float a = kPi / 2 * static_cast<float>(s) / kSteps;
        profile.push_back({radius * std::cos(a), top + radius * std::sin(a)});
    }
    profile.push_back({0, height / 2});
    return lathe(profile, sides, color);
}

MeshData icosphere(float radius, Color color, int level) {
    requirePositive(radius, "icosphere", "radius");
    if (level < 0 || level > 4) {
        throw std::invalid_argument("icosphere: level must be in 0..4, got " +
                                    std::to_string(level));
    }
    // With t the golden ratio, the points below are the corners of an icosahedron. They stay on
    // the unit sphere while it is subdivided, and the radius is applied only when the faces are
    // made.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<Vec3> points{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                             {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                             {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& p : points) p = p.normalized();
    using Tri = std::array<int, 3>;
    std::vector<Tri> tris{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each level cuts a triangle into four, giving 20 * 4^level faces: 80 at level 1 and 5120 at
    // level 4.
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<int, int>, int> midpoints;
        auto midpoint = [&](int a, int b) {
            // The sorted pair lets both triangles on an edge find the same midpoint, whichever way
            // they name it. One level adds one point for each of the 30 edges, so 12 points become
            // 42.
            auto key = std::minmax(a, b);
            auto it = midpoints.find(key);
            if (it != midpoints.end()) return it->second;
            points.push_back(
                ((points[static_cast<std::size_t>(a)] + points[static_cast<std::size_t>(b)]) * 0.5f)
                    .normalized());
            int index = static_cast<int>(points.size()) - 1;
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<Tri> next;
        next.reserve(tris.size() * 4);
        for (const Tri& tri : tris) {
            int ab = midpoint(tri[0], tri[1]), bc = midpoint(tri[1], tri[2]),
                ca = midpoint(tri[2], tri[0]);
            next.insert(next.end(),
                        {{tri[0], ab, ca}, {tri[1], bc, ab}, {tri[2], ca, bc}, {ab, bc, ca}});
        }
        tris = std::move(next);
    }
    MeshData mesh;
    for (const Tri& tri : tris) {
        addOutwardFace(mesh,
                       {points[static_cast<std::size_t>(tri[0])] * radius,
                        points[static_cast<std::size_t>(tri[1])] * radius,
                        points[static_cast<std::size_t>(tri[2])] * radius},
                       {}, color);
    }
    return mesh;
}

MeshData placed(MeshData mesh, const Placement& placement) {
    const Vec3 s = placement.scale;
    if (s.x == 0 || s.y == 0 || s.z == 0) {
        throw std::invalid_argument("placed: every scale component must be non-zero");
    }
    const engine::Quat r = placement.rotation.normalized();
    for (engine::Vertex& v : mesh.vertices) {
        v.position = r.rotate(scale(v.position, s)) + placement.position;
        // Normals follow the inverse transpose: divide by the scale, then rotate.
        v.normal =
            r.rotate(Vec3{v.normal.x / s.x, v.normal.y / s.y, v.normal.z / s.z}).normalized();
    }
    // The product is negative for one or three negative components; two of them amount to a half
    // turn and keep the winding.
    if (s.x * s.y * s.z < 0) {
        // A mirror turns counter-clockwise into clockwise; swap two corners to keep faces outward.
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
        }
    }
    return mesh;
}

void append(MeshData& into, const MeshData& part) {
    // Taken before the insertion, since the part's index 0 must become the first vertex added.
    // With 24 vertices already there, its triangle (0, 1, 2) becomes (24, 25, 26).
    auto base = static_cast<std::uint32_t>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), part.vertices.begin(), part.vertices.end());
    into.indices.reserve(into.indices.size() + part.indices.size());
    for (std::uint32_t i : part.indices) into.indices.push_back(base + i);
}

void recolorFacing(MeshData& mesh, Vec3 direction, float minDot, Color color) {
    Vec3 d = direction.normalized();
    for (engine::Vertex& v : mesh.vertices) {
        // With unit vectors the product is the cosine of the angle between them, so a minDot of
        // 0.5 takes normals within 60 degrees. The corners of a flat face share one normal and
        // change together.
        if (dot(v.normal, d) >= minDot) v.color = color;
    }
}

// Turns a part's +Y axis to point from `from` to `to` and centres it between them. The part keeps
// its own length, so the caller must make it as long as the distance.
Placement along(Vec3 from, Vec3 to) {
    Vec3 d = (to - from).normalized();
    Vec3 up{0, 1, 0};
    engine::Quat rotation = engine::Quat::identity();
    Vec3 axis = cross(up, d);
    // For d = +X the axis is -Z and the angle 90 degrees. When d is parallel to `up` the cross
    // product vanishes and gives no axis: straight up needs no turn, and straight down takes a
    // half turn about x.
    if (axis.length() > 1e-6f) {
        // Rounding can push the product just past 1, where acos would give NaN, hence the clamp.
        float degrees = std::acos(std::clamp(dot(up, d), -1.0f, 1.0f)) * 180.0f / kPi;
        rotation = engine::Quat::angleAxis(degrees, axis);
    } else if (dot(up, d) < 0) {
        rotation = engine::Quat::angleAxis(180, {1, 0, 0});
    }
    return {(from + to) * 0.5f, rotation, Vec3::one()};
}

MeshData grounded(MeshData mesh) {
    // Measured before the mesh is moved from in the next line. A lowest point at 0.075 gives a
    // lift of -0.075, so the mesh can go down as well as up.
    float lift = -bounds(mesh).min.y;
    return placed(std::move(mesh), {{0, lift, 0}});
}

Bounds bounds(const MeshData& mesh) {
    if (mesh.vertices.empty()) return {};
    // Starting from a real vertex instead of zero keeps the origin out of the box when the mesh
    // lies away from it.
    Bounds b{mesh.vertices.front().position, mesh.vertices.front().position};
    for (const engine::Vertex& v : mesh.vertices) {
        b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y),
                 std::min(b.min.z, v.position.z)};
        b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y),
                 std::max(b.max.z, v.position.z)};
    }
    return b;
}

Color shade(Color color, float factor) {
    auto channel = [factor](float c) {
        // Up to 1 the factor darkens; above 1 it blends towards white, which is reached at 2. A
        // channel of 0.4 becomes 0.2 at factor 0.5 and 0.7 at 1.5.
        float out = factor <= 1 ? c * factor : c + (1 - c) * (factor - 1);
        return std::clamp(out, 0.0f, 1.0f);
    };
    return {channel(color.r), channel(color.g), channel(color.b), color.a};
}

MeshBuilder& MeshBuilder::add(const MeshData& part, const Placement& placement) {
    append(mesh_, placed(part, placement));
    return *this;
}

MeshBuilder& MeshBuilder::addMirroredX(const MeshData& part, const Placement& placement) {
    add(part, placement);
    const engine::Quat& q = placement.rotation;
    // Mirroring across x = 0 negates the x of position and scale; the rotation keeps its x part
    // while y and z change sign. The negated scale makes placed swap the winding, so the copy
    // still faces outward.
    Placement mirror{{-placement.position.x, placement.position.y, placement.position.z},
                     {q.x, -q.y, -q.z, q.w},
                     {-placement.scale.x, placement.scale.y, placement.scale.z}};
    return add(part, mirror);
}

}  // namespace game::art
