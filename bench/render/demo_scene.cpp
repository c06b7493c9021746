/*
 * Builds the arena's meshes and textures in code and describes a frame of it on request. The
 * constructor uploads everything once and keeps the handles; build() then refills the caller's
 * frame with instances, shadows, particles and UI that refer to them. Enemy placement depends only
 * on the enemy's index, so the same count gives the same arrangement on every call. The renderer
 * is held by reference and has to outlive the scene.
 */
#include "demo_scene.h"

#include <cmath>
#include <cstdint>

namespace demo {
using namespace engine;

namespace {

// Corners must follow the outline, because the quad is split into a, b, c and a, c, d. Their order
// also decides where the normal points: for a = (0,0,0), b = (1,0,0), c = (1,1,0) it is +z. The
// normal ignores d, which therefore has to lie in the plane of the other three.
void addQuad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    Vec3 n = cross(b - a, c - a).normalized();
    // Taken before the vertices are appended, so the indices also hold in a mesh that already has
    // content: after 8 vertices the triangles are 8, 9, 10 and 8, 10, 11.
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (Vec3 p : {a, b, c, d}) mesh.vertices.push_back({p, n, color});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void addTriangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Color color) {
    Vec3 n = cross(b - a, c - a).normalized();
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (Vec3 p : {a, b, c}) mesh.vertices.push_back({p, n, color});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

// Normals point outwards as long as lo is below hi on each axis. Faces do not share vertices,
// since each needs its own normal: a box adds 24 vertices and 36 indices.
void addBox(MeshData& mesh, Vec3 lo, Vec3 hi, Color color) {
    Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                 {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    addQuad(mesh, p[1], p[0], p[3], p[2], color);  // -z
    addQuad(mesh, p[4], p[5], p[6], p[7], color);  // +z
    addQuad(mesh, p[0], p[4], p[7], p[3], color);  // -x
    addQuad(mesh, p[5], p[1], p[2], p[6], color);  // +x
    addQuad(mesh, p[3], p[7], p[6], p[2], color);  // +y
    addQuad(mesh, p[0], p[1], p[5], p[4], color);  // -y
}

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

MeshData boxMesh(Vec3 size, Color color) {
    MeshData mesh;
    // Centred on x and z but standing on y = 0: a size of 60, 0.5, 60 spans -30 to 30 sideways and
    // 0 to 0.5 in height.
    addBox(mesh, Vec3{-size.x, 0, -size.z} * 0.5f, Vec3{size.x * 0.5f, size.y, size.z * 0.5f},
           color);
    return mesh;
}

MeshData characterMesh(Color body, Color hat) {
    MeshData mesh;
    addBox(mesh, {-0.35f, 0, -0.35f}, {0.35f, 0.8f, 0.35f}, body);
    Vec3 top{0, 1.4f, 0};
    Vec3 c[4] = {
        {-0.45f, 0.8f, -0.45f}, {0.45f, 0.8f, -0.45f}, {0.45f, 0.8f, 0.45f}, {-0.45f, 0.8f, 0.45f}};
    // The next corner is passed before the current one; the other way round the sloping sides
    // would get normals pointing into the hat.
    for (int i = 0; i < 4; ++i) addTriangle(mesh, c[(i + 1) % 4], c[i], top, hat);
    // The hat is 0.1 wider than the body on each side, so its underside shows and needs a face of
    // its own, darkened to look shaded.
    addQuad(mesh, c[0], c[1], c[2], c[3], shade(hat, 0.7f));
    // Eyes on the +z face so the front reads.
    addBox(mesh, {-0.22f, 0.5f, 0.35f}, {-0.08f, 0.64f, 0.4f}, {0.1f, 0.1f, 0.15f, 1});
    addBox(mesh, {0.08f, 0.5f, 0.35f}, {0.22f, 0.64f, 0.4f}, {0.1f, 0.1f, 0.15f, 1});
    return mesh;
}

DemoScene::DemoScene(Renderer& renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height), particles_({}, 7) {
    MeshData floor = boxMesh({60, 0.5f, 60}, {0.47f, 0.78f, 0.42f, 1});
    // Lowers the box by its own height so that its top lies at y = 0, where the characters' feet
    // are.
    for (Vertex& v : floor.vertices) v.position.y -= 0.5f;
    floor_ = renderer.uploadMesh(floor);
    player_ = renderer.uploadMesh(characterMesh({0.2f, 0.55f, 1.0f, 1}, {1.0f, 0.85f, 0.2f, 1}));
    const Color kinds[4][2] = {{{1.0f, 0.35f, 0.3f, 1}, {0.75f, 0.15f, 0.2f, 1}},
                               {{0.65f, 0.4f, 0.95f, 1}, {0.4f, 0.2f, 0.7f, 1}},
                               {{1.0f, 0.6f, 0.2f, 1}, {0.9f, 0.3f, 0.1f, 1}},
                               {{0.3f, 0.85f, 0.8f, 1}, {0.1f, 0.55f, 0.6f, 1}}};
    // build() picks a batch with i % 4, so this list needs at least four entries.
    for (const auto& k : kinds)
        enemyKinds_.push_back(renderer.uploadMesh(characterMesh(k[0], k[1])));

    // A ring icon and an "atlas" of round dots stand in for rasterised SVGs and glyphs.
    RgbaImage icon{32, 32, std::vector<std::uint8_t>(32 * 32 * 4)};
    std::vector<std::uint8_t> atlas(64 * 16);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // 15.5 is the middle of pixels 0 to 31. A distance of 10 falls in the opaque yellow
            // ring, 3 in the opaque white dot, and 7 in the transparent gap between them.
            float d = std::hypot(x - 15.5f, y - 15.5f);
            std::uint8_t* p = &icon.pixels[(y * 32 + x) * 4];
            bool ring = d > 9 && d < 14;
            p[0] = 255;
            p[1] = ring ? 220 : 255;
            p[2] = ring ? 60 : 255;
            p[3] = ring ? 255 : (d < 6 ? 255 : 0);
        }
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The remainder repeats one dot in four cells of 16 pixels, which build() addresses in
            // steps of 0.25 across the texture. The half value between distances 6 and 7 softens
            // the edge.
            float d = std::hypot(static_cast<float>(x % 16) - 7.5f, y - 7.5f);
            atlas[y * 64 + x] = static_cast<std::uint8_t>(d < 6 ? 255 : (d < 7 ? 128 : 0));
        }
    }
    icon_ = renderer.uploadRgbaTexture(icon.view());
    atlas_ = renderer.uploadAlphaTexture({64, 16, PixelFormat::Alpha8, atlas}, 1);
    particles_.burst({2, 0.5f, -2}, {1.0f, 0.5f, 0.15f, 1}, 60);
    particles_.burst({-2.5f, 0.5f, 1}, {0.7f, 0.4f, 1.0f, 1}, 60);
    // build() only reads the particles, so they are advanced once here; otherwise the bursts would
    // be drawn at the moment they start.
    particles_.update(0.25f);
}

DemoScene::~DemoScene() = default;

void DemoScene::build(int enemies, RenderFrame& frame) {
    Vec3 eye{0, 12, -14};
    frame.camera = CameraView::perspective(eye, Quat::lookRotation(Vec3{0, 0, 2} - eye), 50, 0.3f,
                                           200, width_, height_);
    // The same frame may be passed in again and again; without clearing, each call would add to
    // the previous content.
    frame.meshes.clear();
    frame.shadows.clear();
    frame.particles.clear();
    frame.ui.clear();

    // The order matters: the floor is batch 0, the player batch 1, and the enemy kinds follow from
    // 2, which the loop below relies on.
    frame.meshes.push_back({floor_, {{Mat4::identity(), Color{}}}});
    frame.meshes.push_back(
        {player_, {{Mat4::trs({0, 0, 0}, Quat::euler(0, 0, 0), Vec3::one()), Color{}}}});
    frame.shadows.push_back({{0, 0, 0}, 0.85f});
    for (const MeshHandle& kind : enemyKinds_) frame.meshes.push_back({kind, {}});
    // Enemies stand on rings around the player, facing it.
    int perRing = 40;
    for (int i = 0; i < enemies; ++i) {
        int ring = i / perRing;
        // Each ring is turned half a step further than the one inside it, so neighbouring rings
        // are staggered. Enemy 45 is in ring 1, slot 5: 5.5 / 40 of a turn, about 0.86 radians, at
        // radius 4.2.
        float angle = (static_cast<float>(i % perRing) + 0.5f * ring) / perRing * 6.2831853f;
        float radius = 3.0f + 1.2f * ring;
        Vec3 p{std::cos(angle) * radius, 0, std::sin(angle) * radius};
        // The direction cannot be zero, as the innermost radius is 3.
        Quat facing = Quat::lookRotation(Vec3{0, 0, 0} - p);
        auto& batch = frame.meshes[2 + static_cast<std::size_t>(i % 4)];
        batch.instances.push_back({Mat4::trs(p, facing, Vec3::one()), Color{}});
        frame.shadows.push_back({p, 0.75f});
    }
    particles_.appendTo(frame.particles);

    UiDrawList& ui = frame.ui;
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    ui.addQuad({{20, h - 90, 300, 70}, {0.1f, 0.12f, 0.25f, 0.75f}, {}, {0, 0, 1, 1}, 18});
    ui.addQuad({{34, h - 76, 42, 42}, {1, 1, 1, 1}, icon_});
    ui.addGlyphRun({atlas_,
                    {1, 1, 1, 1},
                    {{{90, h - 66, 22, 22}, {0, 0, 0.25f, 1}},
                     {{116, h - 66, 22, 22}, {0.25f, 0, 0.25f, 1}},
                     {{142, h - 66, 22, 22}, {0.5f, 0, 0.25f, 1}}}});
    // 200 from the right edge with a width of 160 leaves a margin of 40, whatever the window size.
    ui.addQuad({{w - 200, 40, 160, 160}, {1.0f, 0.35f, 0.35f, 0.9f}, {}, {0, 0, 1, 1}, 80});
    ui.addQuad({{40, 40, 220, 220}, {1, 1, 1, 0.25f}, {}, {0, 0, 1, 1}, 110});
    ui.addQuad({{w * 0.5f - 150, h - 70, 300, 50}, {1.0f, 0.8f, 0.2f, 1}, {}, {0, 0, 1, 1}, 25});
}

}  // namespace demo
