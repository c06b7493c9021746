#pragma once
// The part of every renderer that needs no GL: handle tables, argument checks, the frame plan
// and the figures. Backends fill in the GPU side through the hooks.

#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "frame_plan.h"
#include "handle_table.h"

namespace engine::render_detail {

class RendererBase : public Renderer {
  public:
    RendererBase();

    MeshHandle uploadMesh(const MeshData& mesh) final;
    void releaseMesh(const MeshHandle& mesh) final;
    TextureHandle uploadRgbaTexture(const PixelView& image) final;
    TextureHandle uploadAlphaTexture(const PixelView& page, std::uint64_t version) final;
    bool updateAlphaTexture(const TextureHandle& texture, const PixelView& page,
                            std::uint64_t version) final;
    void releaseTexture(const TextureHandle& texture) final;
    FrameStats render(const RenderFrame& frame) final;

  protected:
    struct TextureSlot {
        bool alpha = false;
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
    };

    virtual void createMesh(std::uint32_t slot, const MeshData& mesh) = 0;
    virtual void destroyMesh(std::uint32_t slot) = 0;
    /// Writes the pixels into the slot's texture, making it first when `created`.
    virtual void writeTexture(std::uint32_t slot, const PixelView& pixels, bool created) = 0;
    virtual void destroyTexture(std::uint32_t slot) = 0;
    virtual void submit(const RenderFrame& frame, const FramePlan& plan) = 0;

    const TextureSlot& textureSlot(std::uint32_t slot) const { return textureSlots_[slot]; }

  private:
    TextureHandle uploadTexture(const PixelView& pixels, bool alpha, std::uint64_t version);

    std::shared_ptr<HandleTable> meshTable_;
    std::shared_ptr<HandleTable> textureTable_;
    std::vector<MeshInfo> meshInfo_;
    std::vector<TextureSlot> textureSlots_;
    PlanLookups lookups_;
    FramePlan plan_;
};

}  // namespace engine::render_detail
