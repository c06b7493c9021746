/*
 * Draws a mesh into a small RGBA picture on the CPU. Vertices are turned into eye space, and their
 * bounds give one scale and centre that fit the model into a square at twice the requested size.
 * Each triangle is then filled through a depth buffer with one flat colour, and the 2x2 blocks are
 * averaged down into the bitmap. The bounds must be complete before anything is projected, since
 * the projection depends on them.
 */
#include "engine/render/mesh_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

namespace {

struct Projected {
    float x, y, z;  ///< pixels of the supersampled picture, depth towards the eye
};

// Twice the signed area of the triangle a, b, (x, y): zero on the line through a and b, with
// opposite signs on its two sides.
float edge(const Projected& a, const Projected& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

}  // namespace

std::shared_ptr<const UiBitmap> renderThumbnail(const MeshData& mesh, ThumbnailView view) {
    auto out = std::make_shared<UiBitmap>();
    const int size = std::max(1, view.size);
    out->width = out->height = size;
    out->pixels.assign(static_cast<std::size_t>(size) * size * 4, 0);
    // With nothing to draw, the caller still gets a bitmap of the full size, wholly transparent.
    if (mesh.vertices.empty() || mesh.indices.size() < 3) return out;

    // Eye space: turn the model, then tilt it so the eye looks down; x right, y up, z to the eye.
    const Quat turn = Quat::euler(view.pitchDeg, view.yawDeg, 0);
    std::vector<Vec3> eye(mesh.vertices.size());
    Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0};
    Vec3 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(), 0};
    for (std::size_t i = 0; i < eye.size(); ++i) {
        eye[i] = turn.rotate(mesh.vertices[i].position);
        lo = {std::min(lo.x, eye[i].x), std::min(lo.y, eye[i].y), 0};
        hi = {std::max(hi.x, eye[i].x), std::max(hi.y, eye[i].y), 0};
    }
    const int ss = 2;  // supersampling
    const int big = size * ss;
    // The floor keeps the division below finite when all vertices fall on one point of the
    // picture.
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
    // With size 64 and margin 0.1, the longer side spans 128 * 0.8 = 102.4 supersampled pixels.
    const float scale = static_cast<float>(big) * (1 - 2 * view.margin) / extent;
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
    // Eye y grows upwards but rows grow downwards, hence the minus on y.
    auto project = [&](const Vec3& p) {
        return Projected{static_cast<float>(big) * 0.5f + (p.x - cx) * scale,
                         static_cast<float>(big) * 0.5f - (p.y - cy) * scale, p.z};
    };

    std::vector<float> depth(static_cast<std::size_t>(big) * big,
                             std::numeric_limits<float>::lowest());
    std::vector<Color> colour(static_cast<std::size_t>(big * big), Color{0, 0, 0, 0});
    const Vec3 light = Vec3{-0.4f, 0.8f, 0.6f}.normalized();
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1],
                            ic = mesh.indices[t + 2];
        // A triangle with an index past the vertices is skipped, not reported.
        if (ia >= eye.size() || ib >= eye.size() || ic >= eye.size()) continue;
        Projected a = project(eye[ia]), b = project(eye[ib]), c = project(eye[ic]);
        float area = edge(a, b, c.x, c.y);
        if (std::fabs(area) < 1e-8f) continue;
        // One light for the face, from its normal in eye space, with a soft fill.
        Vec3 n = turn.rotate(mesh.vertices[ia].normal).normalized();
        float lit = 0.45f + 0.55f * std::max(0.0f, dot(n, light));
        Color base = mesh.vertices[ia].color;
        Color shade{std::min(1.0f, base.r * lit), std::min(1.0f, base.g * lit),
                    std::min(1.0f, base.b * lit), 1};
        // Clamping the box to the picture keeps every depth and colour index in range.
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Dividing by the signed area makes inside weights positive for either winding, so
                // back faces are drawn too. For a (0,0), b (4,0), c (0,4) the area is 16, and
                // point (1,1) gets 0.5, 0.25, 0.25.
                float w0 = edge(b, c, px, py) / area, w1 = edge(c, a, px, py) / area,
                      w2 = edge(a, b, px, py) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float z = w0 * a.z + w1 * b.z + w2 * c.z;
                std::size_t at = static_cast<std::size_t>(y) * big + x;
                // Larger z is nearer the eye; at equal depth the earlier triangle stays.
                if (z <= depth[at]) continue;
                depth[at] = z;
                colour[at] = shade;
            }
        }
    }
    // Average each 2x2 block, colour weighted by coverage so the edges do not darken.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, cover = 0;
            for (int dy = 0; dy < ss; ++dy) {
                for (int dx = 0; dx < ss; ++dx) {
                    const Color& c =
                        colour[static_cast<std::size_t>(y * ss + dy) * big + x * ss + dx];
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    cover += c.a;
                }
            }
            std::uint8_t* p = &out->pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            if (cover <= 0) continue;
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            // One covered sample of four with red 0.8 gives red 204, undimmed, and alpha 64; the
            // colour is not premultiplied.
            p[0] = byte(r / cover);
            p[1] = byte(g / cover);
            p[2] = byte(b / cover);
            p[3] = byte(cover / static_cast<float>(ss * ss));
        }
    }
    return out;
}

}  // namespace engine
