#pragma once
/// The renderer: owns meshes and textures on the GPU and draws RenderFrames. The GL one needs a
/// current GL context (made by engine/platform's Window) on the calling thread; the null one
/// draws nothing, so headless runs can upload and describe frames the same way.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/handles.h"
#include "engine/render/image.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_frame.h"

namespace engine {

/// What the last render() cost.
struct FrameStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    double cpuMilliseconds = 0;  ///< building the batches and submitting them, not GPU time
};

/// Who makes a texture again after a lost GL context (rebuildAfterContextLoss).
enum class TextureRestore {
    /// The renderer, from a copy of the pixels it keeps.
    FromCopy,
    /// The uploader, who holds the pixels anyway: once rebuilds() has grown it releases the
    /// texture and uploads it anew. Until then the texture draws as nothing. Spares the copy.
    ByUploader,
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    /// Uploads a mesh; throws std::invalid_argument naming the fault when an index is out of
    /// range or the index count is not a multiple of three.
    virtual MeshHandle uploadMesh(const MeshData& mesh) = 0;
    virtual void releaseMesh(const MeshHandle& mesh) = 0;

    /// An RGBA texture (icons). Throws std::invalid_argument when the pixels do not match the size.
    virtual TextureHandle uploadRgbaTexture(const PixelView& image,
                                            TextureRestore restore = TextureRestore::FromCopy) = 0;
    /// An RGBA texture of this size whose uploader writes its pixels afterwards, some rows at a
    /// time (writeRgbaRows), and again after a lost context (TextureRestore::ByUploader): the
    /// whole picture never has to exist outside the texture. Throws std::invalid_argument for
    /// an empty size.
    virtual TextureHandle createRgbaTexture(int width, int height) = 0;
    /// Writes whole rows, from `firstRow` on, of a texture made by createRgbaTexture. Throws
    /// std::invalid_argument when the handle is not valid or the rows do not fit the texture.
    virtual void writeRgbaRows(const TextureHandle& texture, int firstRow,
                               const PixelView& rows) = 0;
    /// A single-channel texture (a text atlas page) tagged with the page's version.
    virtual TextureHandle uploadAlphaTexture(const PixelView& page, std::uint64_t version,
                                             TextureRestore restore = TextureRestore::FromCopy) = 0;
    /// Re-uploads the page only when `version` differs from the one uploaded; true if it did.
    virtual bool updateAlphaTexture(const TextureHandle& texture, const PixelView& page,
                                    std::uint64_t version) = 0;
    virtual void releaseTexture(const TextureHandle& texture) = 0;

    /// Draws the frame into the current framebuffer. Batches with an invalid mesh handle and UI
    /// commands with an invalid texture handle are skipped.
    virtual FrameStats render(const RenderFrame& frame) = 0;

    /// The pixels drawn so far this frame (before the swap), top row first.
    virtual RgbaImage readPixels() = 0;
    /// Waits until the GPU has finished the submitted work (benchmarks).
    virtual void finish() = 0;

    /// "OpenGL ES 3.2 Mesa ..." or "null".
    virtual std::string description() const = 0;

    /// The GL context was lost (a phone took it while the app was hidden) and a new one is
    /// current: every GPU object (programs, buffers, textures, atlases, render targets) is made
    /// again from the copies the renderer keeps, but textures their uploaders restore
    /// (TextureRestore::ByUploader). Handles given out stay valid. Throws, as the
    /// constructor does, when the new context cannot serve.
    virtual void rebuildAfterContextLoss() = 0;
    /// How many times the GPU objects were made again.
    virtual int rebuilds() const = 0;
};

struct GlRendererOptions {
    /// A file where the linked programs are kept between runs, so later starts skip the shader
    /// compiler (empty: compile at every start). Not being able to read or write it only costs
    /// the compile.
    std::filesystem::path programCache;
};

/// A renderer on the current GL context (GLES 3.0, or desktop GL 3.3 core). Throws
/// std::runtime_error with the compiler log when a shader does not build.
std::unique_ptr<Renderer> createGlRenderer(const GlRendererOptions& options = {});

/// A renderer that keeps handles and counts what it would draw, without any GL.
std::unique_ptr<Renderer> createNullRenderer();

}  // namespace engine
