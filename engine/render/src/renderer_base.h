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
    /// `keepCopies`: keep what was uploaded, to make it again after a lost context (a renderer
    /// that owns no GPU objects needs none).
    explicit RendererBase(bool keepCopies = true);

    MeshHandle uploadMesh(const MeshData& mesh) final;
    void releaseMesh(const MeshHandle& mesh) final;
    TextureHandle uploadRgbaTexture(const PixelView& image,
                                    TextureRestore restore = TextureRestore::FromCopy) final;
    TextureHandle createRgbaTexture(int width, int height) final;
    void writeRgbaRows(const TextureHandle& texture, int firstRow, const PixelView& rows) final;
    TextureHandle uploadAlphaTexture(const PixelView& page, std::uint64_t version,
                                     TextureRestore restore = TextureRestore::FromCopy) final;
    bool updateAlphaTexture(const TextureHandle& texture, const PixelView& page,
                            std::uint64_t version) final;
    void releaseTexture(const TextureHandle& texture) final;
    FrameStats render(const RenderFrame& frame) final;
    void rebuildAfterContextLoss() final;
    int rebuilds() const final { return rebuilds_; }

  protected:
    struct TextureSlot {
        bool alpha = false;
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
        /// The renderer keeps `pixels` (TextureRestore::FromCopy).
        bool copied = false;
        /// Not copied, and its GPU object went with a lost context: the next write makes it.
        bool lost = false;
        /// The pixels last written, kept to make the texture again after a lost context.
        std::vector<std::uint8_t> pixels;
    };

    virtual void createMesh(std::uint32_t slot, const MeshData& mesh) = 0;
    virtual void destroyMesh(std::uint32_t slot) = 0;
    /// Writes the pixels into the slot's texture, making it first when `created` (with no
    /// pixels, its contents are left undefined).
    virtual void writeTexture(std::uint32_t slot, const PixelView& pixels, bool created) = 0;
    /// Writes whole rows from `firstRow` on into the slot's existing texture.
    virtual void writeTextureRows(std::uint32_t slot, int firstRow, const PixelView& rows) = 0;
    virtual void destroyTexture(std::uint32_t slot) = 0;
    virtual void submit(const RenderFrame& frame, const FramePlan& plan) = 0;
    /// Forgets every GPU object without deleting it (the context that held them is gone) and
    /// makes the shared ones (programs, buffers) again in the current context.
    virtual void remakeSharedGpuObjects() = 0;

    const TextureSlot& textureSlot(std::uint32_t slot) const { return textureSlots_[slot]; }

  private:
    TextureHandle uploadTexture(const PixelView& pixels, bool alpha, std::uint64_t version,
                                TextureRestore restore);

    std::shared_ptr<HandleTable> meshTable_;
    std::shared_ptr<HandleTable> textureTable_;
    std::vector<MeshInfo> meshInfo_;
    /// Each live mesh as uploaded, to make it again after a lost context.
    std::vector<MeshData> meshCopies_;
    int rebuilds_ = 0;
    bool keepCopies_ = true;
    std::vector<TextureSlot> textureSlots_;
    PlanLookups lookups_;
    FramePlan plan_;
};

}  // namespace engine::render_detail
