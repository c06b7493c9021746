#pragma once
// Hands the UI's draw list to the renderer each frame: its bitmaps and glyph atlas pages become
// textures (uploaded once, or again when a page changes or the GL context was lost; the renderer
// keeps no copy of them) and its commands become UI draw commands of the frame.

#include <map>
#include <memory>
#include <vector>

#include "engine/render/render_frame.h"
#include "engine/render/renderer.h"
#include "engine/ui/draw_list.h"

namespace engine {

class UiFrameBridge {
  public:
    explicit UiFrameBridge(engine::Renderer& renderer)
        : renderer_(renderer), rebuildsSeen_(renderer.rebuilds()) {}
    /// Appends the UI's commands to `frame.ui`; sets `frame.texturesChanged` when it uploaded a
    /// texture.
    void translate(const engine::ui::DrawList& list, engine::RenderFrame& frame);

  private:
    engine::TextureHandle bitmapTexture(const std::shared_ptr<const engine::UiBitmap>& bitmap);
    engine::TextureHandle pageTexture(int index, const engine::AtlasPage& page);
    /// Releases every texture uploaded, so the next frames upload them again.
    void forgetTextures();

    engine::Renderer& renderer_;
    struct BitmapEntry {
        std::weak_ptr<const engine::UiBitmap> owner;
        engine::TextureHandle texture;
        bool failed = false;  ///< its pixels could not be made: drawn without them
    };
    std::map<const engine::UiBitmap*, BitmapEntry> bitmaps_;
    std::vector<engine::TextureHandle> pages_;
    std::vector<engine::TextureHandle> framePages_;  ///< this frame's page handles, kept for reuse
    bool uploaded_ = false;                          ///< a texture was uploaded this frame
    int rebuildsSeen_;  ///< the renderer's rebuilds() when the textures were last uploaded
};

}  // namespace engine
