#pragma once
/// What a scene object needs to be drawn: a mesh with a tint (and a blob shadow under it), the
/// camera the scene is seen through, and the sun. The scene walk (scene_render.h) reads them.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/handles.h"

namespace engine {

/// Draws a mesh at the object's world transform; instances of one mesh batch together.
class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshHandle mesh, Color tint = {}, float shadowRadius = 0)
        : mesh_(std::move(mesh)), tint_(tint), shadowRadius_(shadowRadius) {}

    const MeshHandle& mesh() const { return mesh_; }
    void setMesh(MeshHandle mesh) { mesh_ = std::move(mesh); }
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    /// Radius of the blob shadow on the floor in world units at scale 1; 0 for none.
    float shadowRadius() const { return shadowRadius_; }
    /// Radius around the object's origin, in local units at scale 1, that holds the whole mesh;
    /// instances whose sphere lies outside the camera's view are not drawn.
    float boundingRadius() const { return boundingRadius_; }
    void setBoundingRadius(float radius) { boundingRadius_ = radius; }

  private:
    MeshHandle mesh_;
    Color tint_;
    float shadowRadius_ = 0;
    float boundingRadius_ = 1.5f;
};

/// A perspective camera looking along its object's forward (+Z), up its object's up.
class Camera : public Component {
  public:
    float fieldOfView() const { return fieldOfView_; }  ///< vertical, degrees
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClip() const { return near_; }
    float farClip() const { return far_; }
    void setClipPlanes(float nearZ, float farZ) {
        near_ = nearZ;
        far_ = farZ;
    }
    Color clearColor() const { return clearColor_; }
    void setClearColor(Color color) { clearColor_ = color; }

  private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    Color clearColor_{0.55f, 0.78f, 0.95f, 1};
};

/// Sunlight travelling along its object's forward, plus the scene's ambient light.
class DirectionalLight : public Component {
  public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    Color ambient() const { return ambient_; }
    void setAmbient(Color ambient) { ambient_ = ambient; }

  private:
    Color color_{0.75f, 0.72f, 0.68f, 1};
    Color ambient_{0.42f, 0.44f, 0.50f, 1};
};

}  // namespace engine
