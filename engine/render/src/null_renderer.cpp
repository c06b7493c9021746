#include "renderer_base.h"

namespace engine {
namespace {

// Keeps handles and figures exactly as the GL renderer would, with no GPU behind them.
class NullRenderer final : public render_detail::RendererBase {
  public:
    NullRenderer() : RendererBase(false) {}
    RgbaImage readPixels() override { return {}; }
    void finish() override {}
    std::string description() const override { return "null"; }

  protected:
    void createMesh(std::uint32_t, const MeshData&) override {}
    void destroyMesh(std::uint32_t) override {}
    void writeTexture(std::uint32_t, const PixelView&, bool) override {}
    void writeTextureRows(std::uint32_t, int, const PixelView&) override {}
    void destroyTexture(std::uint32_t) override {}
    void submit(const RenderFrame&, const render_detail::FramePlan&) override {}
    void remakeSharedGpuObjects() override {}
};

}  // namespace

std::unique_ptr<Renderer> createNullRenderer() {
    return std::make_unique<NullRenderer>();
}

}  // namespace engine
