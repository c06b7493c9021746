#pragma once
/// What to draw in one frame, as plain values: built by the scene walk (or a test), consumed by
/// Renderer::render. Nothing here touches GL.

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/handles.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

/// View and projection plus the viewport in pixels. The camera looks along its local +Z (the
/// forward of Quat::lookRotation) with its local +Y up and its local +X to the screen's right.
struct CameraView {
    Mat4 view;
    Mat4 projection;
    int viewportWidth = 1280;
    int viewportHeight = 720;
    bool operator==(const CameraView&) const = default;

    /// A perspective camera at `position` turned by `rotation`; fovY in degrees.
    static CameraView perspective(Vec3 position, Quat rotation, float fovYDeg, float nearZ,
                                  float farZ, int viewportWidth, int viewportHeight);
    /// The camera's position in the world, taken from the view matrix.
    Vec3 position() const;
};

struct FrameLight {
    Vec3 direction{-0.35f, -1.0f, 0.45f};  ///< the way the light travels; need not be unit length
    Color color{0.75f, 0.72f, 0.68f, 1};
    bool operator==(const FrameLight&) const = default;
};

struct MeshInstance {
    Mat4 model;
    Color tint;  ///< multiplies the vertex colours
    bool operator==(const MeshInstance&) const = default;
};

/// Every instance of one mesh; drawn with one instanced draw call.
struct MeshBatch {
    MeshHandle mesh;
    std::vector<MeshInstance> instances;
    /// Instances of the mesh the last frame's walk met, in view or not. The next frame keeps
    /// room for that many, so objects coming into view never grow the lists.
    std::size_t met = 0;
    /// What is drawn: the mesh and its instances (the room kept is not part of it).
    bool operator==(const MeshBatch& other) const {
        return mesh == other.mesh && instances == other.instances;
    }
};

/// A soft round shadow lying on the floor under a character.
struct BlobShadow {
    Vec3 position;  ///< on the floor; the quad is laid just above it
    float radius = 0.5f;
    bool operator==(const BlobShadow&) const = default;
};

/// One particle, drawn as a small lit cube of edge `size`.
struct ParticleInstance {
    Vec3 position;
    float size = 0.1f;
    Color color;
    bool operator==(const ParticleInstance&) const = default;
};

struct RenderFrame {
    CameraView camera;
    FrameLight light;
    Color ambient{0.42f, 0.44f, 0.50f, 1};
    Color clearColor{0.55f, 0.78f, 0.95f, 1};
    std::vector<MeshBatch> meshes;
    std::vector<BlobShadow> shadows;
    std::vector<ParticleInstance> particles;
    UiDrawList ui;
    /// Fraction of the viewport's pixels the 3D part is drawn at; the UI always uses them all.
    float resolutionScale = 1;
    /// Multisampling of the 3D part: 0 for none.
    int msaaSamples = 0;
    /// Set by a contributor that changed the pixels of a texture this frame draws from (an
    /// atlas page re-uploaded): the frame is drawn even when its values are those on screen.
    bool texturesChanged = false;

    /// True when drawing this frame would give the same pixels as drawing `other` (every value
    /// but `texturesChanged` is the same).
    bool drawsSameAs(const RenderFrame& other) const;
};

}  // namespace engine
