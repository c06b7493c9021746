#pragma once
/// Handles to GPU resources owned by a renderer. A handle is a value: copying it is cheap, and it
/// reads invalid once its resource is released or its renderer is destroyed (generation counted).

#include <cstdint>
#include <memory>

namespace engine {

namespace render_detail {
class HandleTable;
struct HandleAccess;
}  // namespace render_detail

class ResourceHandle {
  public:
    /// True while the resource exists in a live renderer.
    bool valid() const;
    /// True for a handle a renderer gave out, even if since released; false for a default one.
    bool issued() const { return generation_ != 0; }
    bool operator==(const ResourceHandle& other) const;

  protected:
    ResourceHandle() = default;

  private:
    friend struct render_detail::HandleAccess;
    std::weak_ptr<const render_detail::HandleTable> table_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

/// A mesh uploaded with Renderer::uploadMesh.
class MeshHandle : public ResourceHandle {
  public:
    MeshHandle() = default;
};

/// A texture uploaded with Renderer::uploadRgbaTexture or uploadAlphaTexture.
class TextureHandle : public ResourceHandle {
  public:
    TextureHandle() = default;
};

}  // namespace engine
