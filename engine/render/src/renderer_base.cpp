/*
 * Implements the backend-independent half of a renderer: it checks uploads, hands out slots and
 * handles, and calls the virtual hooks to do the GPU work. Mesh and texture records are vectors
 * indexed by the slot numbers of their handle tables, so a handle is resolved to a slot before a
 * record is touched. Rendering turns a frame into a plan through lookups into those same records,
 * then submits it. After a lost context the kept copies are fed through the same creation hooks,
 * into the same slots, so existing handles stay valid.
 */
#include "renderer_base.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace engine::render_detail {
namespace {

// Runs before a slot is taken, so a rejected mesh changes nothing. An empty mesh passes; with 3
// vertices, index 3 is refused.
void checkMesh(const MeshData& mesh) {
    if (mesh.indices.size() % 3 != 0) {
        throw std::invalid_argument("uploadMesh: index count " +
                                    std::to_string(mesh.indices.size()) +
                                    " is not a multiple of three");
    }
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
        if (mesh.indices[i] >= mesh.vertices.size()) {
            throw std::invalid_argument("uploadMesh: index " + std::to_string(i) + " is " +
                                        std::to_string(mesh.indices[i]) + " but there are only " +
                                        std::to_string(mesh.vertices.size()) + " vertices");
        }
    }
}

void checkPixels(const PixelView& pixels, PixelFormat expected, const char* what) {
    if (pixels.format != expected) {
        throw std::invalid_argument(std::string(what) + ": wrong pixel format");
    }
    // Must come before the size product, where a negative side cast to size_t would turn into a
    // huge number.
    if (pixels.width <= 0 || pixels.height <= 0) {
        throw std::invalid_argument(std::string(what) + ": empty image " +
                                    std::to_string(pixels.width) + "x" +
                                    std::to_string(pixels.height));
    }
    std::size_t need = static_cast<std::size_t>(pixels.width) *
                       static_cast<std::size_t>(pixels.height) *
                       static_cast<std::size_t>(pixels.bytesPerPixel());
    // The match is exact, so rows with padding are refused as well as short buffers.
    if (pixels.pixels.size() != need) {
        throw std::invalid_argument(std::string(what) + ": " + std::to_string(pixels.width) + "x" +
                                    std::to_string(pixels.height) + " needs " +
                                    std::to_string(need) + " bytes, got " +
                                    std::to_string(pixels.pixels.size()));
    }
}

}  // namespace

RendererBase::RendererBase(bool keepCopies)
    : meshTable_(std::make_shared<HandleTable>()),
      textureTable_(std::make_shared<HandleTable>()),
      keepCopies_(keepCopies) {
    // The lookups capture this and read the members when called, so they see later growth of the
    // vectors, but they hold only while this object stays at its address.
    lookups_.meshSlot = [this](const MeshHandle& h) {
        return HandleAccess::resolve(h, *meshTable_);
    };
    // No bounds check here: the slot must come from a handle that resolved.
    lookups_.meshInfo = [this](std::uint32_t slot) { return meshInfo_[slot]; };
    lookups_.textureSlot = [this](const TextureHandle& h) {
        return HandleAccess::resolve(h, *textureTable_);
    };
    lookups_.textureInfo = [this](std::uint32_t slot) {
        return TextureInfo{textureSlots_[slot].alpha};
    };
}

MeshHandle RendererBase::uploadMesh(const MeshData& mesh) {
    checkMesh(mesh);
    std::uint32_t slot = meshTable_->allocate();
    // A slot below the current size is a reused one, whose old record is overwritten.
    if (slot >= meshInfo_.size()) meshInfo_.resize(slot + 1);
    meshInfo_[slot] = {static_cast<std::int64_t>(mesh.indices.size() / 3)};
    try {
        createMesh(slot, mesh);
    } catch (...) {
        // The slot goes back to the table, so a failed creation leaves no live slot without a mesh
        // behind it.
        meshTable_->release(slot);
        throw;
    }
    // Grown even when no copies are kept, because releaseMesh indexes this vector for any live
    // slot.
    if (slot >= meshCopies_.size()) meshCopies_.resize(slot + 1);
    if (keepCopies_) meshCopies_[slot] = mesh;
    return HandleAccess::make<MeshHandle>(meshTable_, slot);
}

void RendererBase::releaseMesh(const MeshHandle& mesh) {
    auto slot = HandleAccess::resolve(mesh, *meshTable_);
    // A stale or foreign handle is ignored, so releasing twice does no harm.
    if (!slot) return;
    destroyMesh(*slot);
    meshCopies_[*slot] = {};
    // Released last: until then the slot cannot be handed out again while its old mesh is being
    // torn down.
    meshTable_->release(*slot);
}

TextureHandle RendererBase::uploadTexture(const PixelView& pixels, bool alpha,
                                          std::uint64_t version, TextureRestore restore) {
    std::uint32_t slot = textureTable_->allocate();
    if (slot >= textureSlots_.size()) textureSlots_.resize(slot + 1);
    const bool copied = keepCopies_ && restore == TextureRestore::FromCopy;
    // Replaces the whole record, so a reused slot inherits no version, lost flag or pixels from
    // its former texture.
    textureSlots_[slot] = {alpha, pixels.width, pixels.height, version, copied, false, {}};
    if (copied) textureSlots_[slot].pixels.assign(pixels.pixels.begin(), pixels.pixels.end());
    try {
        writeTexture(slot, pixels, true);
    } catch (...) {
        textureSlots_[slot].pixels = {};
        textureTable_->release(slot);
        throw;
    }
    return HandleAccess::make<TextureHandle>(textureTable_, slot);
}

TextureHandle RendererBase::uploadRgbaTexture(const PixelView& image, TextureRestore restore) {
    checkPixels(image, PixelFormat::Rgba8, "uploadRgbaTexture");
    return uploadTexture(image, false, 0, restore);
}

TextureHandle RendererBase::createRgbaTexture(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("createRgbaTexture: empty image " + std::to_string(width) +
                                    "x" + std::to_string(height));
    }
    // The view carries no pixels, so there is nothing to copy; ByUploader also leaves the texture
    // open to writeRgbaRows, which refuses copied ones.
    return uploadTexture(PixelView{width, height, PixelFormat::Rgba8, {}}, false, 0,
                         TextureRestore::ByUploader);
}

void RendererBase::writeRgbaRows(const TextureHandle& texture, int firstRow,
                                 const PixelView& rows) {
    auto slot = HandleAccess::resolve(texture, *textureTable_);
    if (!slot) throw std::invalid_argument("writeRgbaRows: the texture handle is not valid");
    const TextureSlot& info = textureSlots_[*slot];
    // Copied textures are refused because a partial write would leave the kept pixels out of date.
    // The subtraction avoids overflow in firstRow + rows.height: with height 8 and firstRow 6, at
    // most 2 rows fit.
    if (info.alpha || info.copied || rows.width != info.width || firstRow < 0 ||
        rows.height > info.height - firstRow) {
        throw std::invalid_argument("writeRgbaRows: rows " + std::to_string(firstRow) + "+" +
                                    std::to_string(rows.height) + " of width " +
                                    std::to_string(rows.width) + " do not fit the texture");
    }
    checkPixels(rows, PixelFormat::Rgba8, "writeRgbaRows");
    writeTextureRows(*slot, firstRow, rows);
}

TextureHandle RendererBase::uploadAlphaTexture(const PixelView& page, std::uint64_t version,
                                               TextureRestore restore) {
    checkPixels(page, PixelFormat::Alpha8, "uploadAlphaTexture");
    return uploadTexture(page, true, version, restore);
}

bool RendererBase::updateAlphaTexture(const TextureHandle& texture, const PixelView& page,
                                      std::uint64_t version) {
    auto slot = HandleAccess::resolve(texture, *textureTable_);
    if (!slot) throw std::invalid_argument("updateAlphaTexture: the texture handle is not valid");
    TextureSlot& info = textureSlots_[*slot];
    if (!info.alpha) throw std::invalid_argument("updateAlphaTexture: not an alpha texture");
    // Versions are compared for equality, not order, so a lower number also causes a write.
    if (info.version == version) return false;
    checkPixels(page, PixelFormat::Alpha8, "updateAlphaTexture");
    // Compared before the record takes the new size; afterwards the two would always match.
    bool resized = page.width != info.width || page.height != info.height;
    info.width = page.width;
    info.height = page.height;
    info.version = version;
    if (info.copied) info.pixels.assign(page.pixels.begin(), page.pixels.end());
    if (resized) destroyTexture(*slot);
    // A resized texture was just destroyed and a lost one went with its context, so both are made
    // anew; otherwise the existing one is written in place.
    writeTexture(*slot, page, resized || info.lost);
    info.lost = false;
    return true;
}

void RendererBase::releaseTexture(const TextureHandle& texture) {
    auto slot = HandleAccess::resolve(texture, *textureTable_);
    if (!slot) return;
    destroyTexture(*slot);
    textureSlots_[*slot].pixels = {};
    textureTable_->release(*slot);
}

void RendererBase::rebuildAfterContextLoss() {
    // Comes first, since it forgets every GPU object; run after the loops, it would drop what they
    // had just made.
    remakeSharedGpuObjects();
    if (!keepCopies_) {
        ++rebuilds_;
        return;
    }
    for (std::uint32_t slot = 0; slot < meshCopies_.size(); ++slot) {
        // Released slots still have an entry here, but an emptied one, so only live slots are made
        // again.
        if (meshTable_->live(slot)) createMesh(slot, meshCopies_[slot]);
    }
    for (std::uint32_t slot = 0; slot < textureSlots_.size(); ++slot) {
        if (!textureTable_->live(slot)) continue;
        TextureSlot& t = textureSlots_[slot];
        if (!t.copied) {
            t.lost = true;  // its uploader writes it again
            continue;
        }
        // The view borrows the kept pixels, with the size and format of the last write.
        PixelView view{t.width, t.height, t.alpha ? PixelFormat::Alpha8 : PixelFormat::Rgba8,
                       t.pixels};
        writeTexture(slot, view, true);
    }
    ++rebuilds_;
}

FrameStats RendererBase::render(const RenderFrame& frame) {
    auto start = std::chrono::steady_clock::now();
    // Fills the plan kept as a member, which both submit and the figures below read. The time
    // measured covers planning and the submit call.
    buildPlan(frame, lookups_, plan_);
    submit(frame, plan_);
    auto end = std::chrono::steady_clock::now();
    FrameStats stats;
    stats.drawCalls = plan_.drawCalls();
    stats.triangles = plan_.triangles;
    stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    return stats;
}

}  // namespace engine::render_detail
