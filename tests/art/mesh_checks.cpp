/*
 * Inspects meshes and reports defects as readable strings, an empty list meaning that none were
 * found. formProblems looks at indices, vertices and single triangles; closedSolidProblems then
 * looks at how triangles join, matching edges by rounded position, grouping triangles into
 * connected pieces and measuring the volume of each. The second reads indices without checking
 * them, so it expects a mesh whose indices are in range. signedVolume and colorSet return plain
 * measurements for tests to compare.
 */
#include "mesh_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <tuple>

namespace art_test {
namespace {

using engine::Vec3;

using Key = std::tuple<long, long, long>;

// Rounds to steps of 0.0001 so that separate vertices at one corner, each with its own face
// normal, count as the same point. For example 0.12342 and 0.12338 both become 1234.
Key keyOf(Vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

std::string str(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// Follows parents up to the entry that is its own parent, the root naming the piece. Each step
// also links the entry to its grandparent, which keeps later searches short: with 3 -> 2 -> 1 ->
// 0, looking up 3 links it to 1.
int findRoot(std::vector<int>& parent, int i) {
    while (parent[static_cast<std::size_t>(i)] != i) {
        parent[static_cast<std::size_t>(i)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

}  // namespace

std::vector<std::string> formProblems(const engine::MeshData& mesh) {
    std::vector<std::string> problems;
    if (mesh.indices.empty()) problems.push_back("no triangles");
    // Returns at once, because the triangle loop below reads indices in threes.
    if (mesh.indices.size() % 3 != 0) {
        problems.push_back("index count " + std::to_string(mesh.indices.size()) +
                           " is not a multiple of 3");
        return problems;
    }
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
        // Also final: the triangle loop looks up vertices by these indices.
        if (mesh.indices[i] >= mesh.vertices.size()) {
            problems.push_back("index " + std::to_string(i) + " out of range");
            return problems;
        }
    }
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        float len = mesh.vertices[v].normal.length();
        if (std::abs(len - 1) > 1e-3f) {
            problems.push_back("vertex " + std::to_string(v) + " normal length " +
                               std::to_string(len));
        }
        const engine::Color& c = mesh.vertices[v].color;
        for (float ch : {c.r, c.g, c.b, c.a}) {
            // Written as a negation so that NaN, which fails both comparisons, is reported too.
            // One report per vertex is enough.
            if (!(ch >= 0 && ch <= 1)) {
                problems.push_back("vertex " + std::to_string(v) + " colour out of 0..1");
                break;
            }
        }
    }
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const auto& b = mesh.vertices[mesh.indices[t + 1]];
        const auto& c = mesh.vertices[mesh.indices[t + 2]];
        // The direction follows the winding and the length is twice the area, so one product
        // serves both tests below.
        Vec3 n = cross(b.position - a.position, c.position - a.position);
        if (n.length() < 1e-9f) {
            problems.push_back("triangle " + std::to_string(t / 3) + " is degenerate at " +
                               str(a.position));
            continue;
        }
        n = n.normalized();
        for (const auto* v : {&a, &b, &c}) {
            // 0.999 allows about 2.6 degrees between a vertex normal and its face, so shading must
            // be flat; normals averaged across a visible edge fail.
            if (dot(n, v->normal) < 0.999f) {
                problems.push_back("triangle " + std::to_string(t / 3) + " at " + str(a.position) +
                                   " winds to " + str(n) + " but its normal is " + str(v->normal));
                break;
            }
        }
        if (!(a.color == b.color && b.color == c.color)) {
            problems.push_back("triangle " + std::to_string(t / 3) + " mixes colours");
        }
    }
    return problems;
}

std::vector<std::string> closedSolidProblems(const engine::MeshData& mesh) {
    std::vector<std::string> problems;
    const std::size_t triangles = mesh.indices.size() / 3;
    auto pos = [&](std::size_t t, int k) {
        return mesh.vertices[mesh.indices[t * 3 + static_cast<std::size_t>(k)]].position;
    };
    // Directed edges by position; a closed, consistently wound surface pairs each with its reverse.
    std::map<std::pair<Key, Key>, std::vector<int>> edges;
    for (std::size_t t = 0; t < triangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            Key a = keyOf(pos(t, k)), b = keyOf(pos(t, (k + 1) % 3));
            // Stores one entry per use, since pieces that touch along an edge may use it more than
            // once.
            edges[{a, b}].push_back(static_cast<int>(t));
        }
    }
    std::vector<int> parent(triangles);
    std::iota(parent.begin(), parent.end(), 0);
    for (const auto& [edge, users] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        // A missing reverse counts as zero uses, which is how the border of a hole shows up.
        std::size_t back = reverse == edges.end() ? 0 : reverse->second.size();
        if (back != users.size()) {
            problems.push_back("edge used " + std::to_string(users.size()) +
                               " times but its reverse " + std::to_string(back) + " times, near " +
                               str(pos(static_cast<std::size_t>(users.front()), 0)));
            continue;
        }
        for (int other : reverse->second) {
            // Merges the triangles on both sides of the edge, so a piece ends up with a single
            // root.
            parent[static_cast<std::size_t>(findRoot(parent, users.front()))] =
                findRoot(parent, other);
        }
    }
    // Signed volume per connected piece: positive when its faces point outward.
    std::map<int, double> volume;
    for (std::size_t t = 0; t < triangles; ++t) {
        Vec3 a = pos(t, 0), b = pos(t, 1), c = pos(t, 2);
        // Each triangle forms a tetrahedron with the origin. Over a closed piece the parts outside
        // it cancel, so the sum is its volume wherever it stands. Summing per piece keeps one
        // inverted part from hiding behind a larger correct one.
        volume[findRoot(parent, static_cast<int>(t))] +=
            static_cast<double>(dot(a, cross(b, c))) / 6;
    }
    for (const auto& [root, v] : volume) {
        // The negated test reports zero and NaN as well as negative volumes.
        if (!(v > 1e-9)) {
            problems.push_back("piece near " + str(pos(static_cast<std::size_t>(root), 0)) +
                               " encloses volume " + std::to_string(v) + " (faces point inward)");
        }
    }
    return problems;
}

// Sums over the whole mesh, so two separate unit boxes give 2 and inward winding gives a negative
// result. An empty mesh gives 0, and the loop bound skips an incomplete last triangle.
double signedVolume(const engine::MeshData& mesh) {
    double v = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vec3 a = mesh.vertices[mesh.indices[t]].position;
        Vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
        Vec3 c = mesh.vertices[mesh.indices[t + 2]].position;
        v += static_cast<double>(dot(a, cross(b, c))) / 6;
    }
    return v;
}

// Returned sorted and without duplicates, so two results can be compared directly. Red takes the
// high byte and alpha is ignored: pure blue is 255, pure red 0xFF0000.
std::vector<unsigned> colorSet(const engine::MeshData& mesh) {
    std::set<unsigned> colors;
    for (const auto& v : mesh.vertices) {
        auto q = [](float c) { return static_cast<unsigned>(std::lround(c * 255)); };
        colors.insert(q(v.color.r) << 16 | q(v.color.g) << 8 | q(v.color.b));
    }
    return {colors.begin(), colors.end()};
}

}  // namespace art_test
