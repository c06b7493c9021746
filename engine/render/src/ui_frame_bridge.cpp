#include "engine/render/ui_frame_bridge.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string>
#include <type_traits>

#include "engine/core/log.h"

namespace engine {

namespace {
engine::UiRect rect(const engine::ScreenRect& r) {
    return {r.x, r.y, r.width, r.height};
}
std::optional<engine::UiRect> clip(const std::optional<engine::ScreenRect>& c) {
    if (!c) return std::nullopt;
    return rect(*c);
}
}  // namespace

engine::TextureHandle UiFrameBridge::bitmapTexture(
    const std::shared_ptr<const engine::UiBitmap>& bitmap) {
    auto it = bitmaps_.find(bitmap.get());
    if (it != bitmaps_.end() && !it->second.owner.expired() &&
        (it->second.texture.valid() || it->second.failed)) {
        return it->second.texture;
    }
    // Drop uploads whose pictures are gone before the table grows.
    for (auto i = bitmaps_.begin(); i != bitmaps_.end();) {
        if (i->second.owner.expired()) {
            renderer_.releaseTexture(i->second.texture);
            i = bitmaps_.erase(i);
        } else {
            ++i;
        }
    }
    engine::TextureHandle t;
    if (bitmap->pixels.empty() && bitmap->make) {
        // A picture that does not keep its pixels makes them straight into its texture, some
        // rows at a time, and again after a lost context (forgetTextures).
        t = renderer_.createRgbaTexture(bitmap->width, bitmap->height);
        try {
            bitmap->make([&](int firstRow, std::span<const std::uint8_t> rows) {
                const int count = static_cast<int>(rows.size() / (std::size_t(bitmap->width) * 4));
                renderer_.writeRgbaRows(
                    t, firstRow,
                    engine::PixelView{bitmap->width, count, engine::PixelFormat::Rgba8, rows});
            });
        } catch (const std::exception& e) {
            // Drawn without its picture, and not tried again every frame.
            renderer_.releaseTexture(t);
            Log::warning(std::string("ui: a picture could not be made: ") + e.what());
            bitmaps_[bitmap.get()] = {bitmap, {}, true};
            return {};
        }
    } else {
        engine::PixelView view{bitmap->width, bitmap->height, engine::PixelFormat::Rgba8,
                               bitmap->pixels};
        // The picture keeps its pixels: no copy in the renderer, and after a lost context the
        // texture is uploaded again from them (forgetTextures).
        t = renderer_.uploadRgbaTexture(view, TextureRestore::ByUploader);
    }
    bitmaps_[bitmap.get()] = {bitmap, t};
    uploaded_ = true;
    return t;
}

engine::TextureHandle UiFrameBridge::pageTexture(int index, const engine::AtlasPage& page) {
    if (static_cast<int>(pages_.size()) <= index)
        pages_.resize(static_cast<std::size_t>(index) + 1);
    engine::PixelView view{page.width, page.rows(), engine::PixelFormat::Alpha8, page.pixels};
    auto& t = pages_[static_cast<std::size_t>(index)];
    if (!t.valid()) {
        t = renderer_.uploadAlphaTexture(view, page.version, TextureRestore::ByUploader);
        uploaded_ = true;
    } else if (renderer_.updateAlphaTexture(t, view, page.version)) {
        uploaded_ = true;
    }
    return t;
}

void UiFrameBridge::forgetTextures() {
    for (auto& [bitmap, entry] : bitmaps_) renderer_.releaseTexture(entry.texture);
    bitmaps_.clear();
    for (const engine::TextureHandle& t : pages_) renderer_.releaseTexture(t);
    pages_.clear();
}

void UiFrameBridge::translate(const engine::ui::DrawList& list, engine::RenderFrame& frame) {
    uploaded_ = false;
    if (renderer_.rebuilds() != rebuildsSeen_) {
        // A lost context took the textures: upload every picture and page again as drawn.
        rebuildsSeen_ = renderer_.rebuilds();
        forgetTextures();
    }
    std::vector<engine::TextureHandle>& pages = framePages_;
    pages.clear();
    // Pages the atlas no longer has (emptied for what is on screen) give their textures back.
    const std::size_t pageCount = list.atlasPages ? list.atlasPages->size() : 0;
    while (pages_.size() > pageCount) {
        renderer_.releaseTexture(pages_.back());
        pages_.pop_back();
    }
    if (list.atlasPages) {
        for (std::size_t i = 0; i < list.atlasPages->size(); ++i) {
            pages.push_back(pageTexture(static_cast<int>(i), (*list.atlasPages)[i]));
        }
    }
    for (const auto& command : list.commands) {
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, engine::ui::Quad>) {
                    engine::UiQuad q;
                    q.rect = rect(c.rect);
                    q.color = c.color;
                    if (c.bitmap) {
                        q.texture = bitmapTexture(c.bitmap);
                        if (!q.texture.valid()) return;  // its picture is missing
                    }
                    q.uv = rect(c.uv);
                    q.cornerRadius = c.cornerRadius;
                    q.clip = clip(c.clip);
                    frame.ui.addQuad(std::move(q));
                } else {
                    if (c.atlasPage < 0 || c.atlasPage >= static_cast<int>(pages.size())) return;
                    const auto index = static_cast<std::size_t>(c.atlasPage);
                    engine::GlyphRun& run =
                        frame.ui.startGlyphRun(pages[index], c.color, clip(c.clip));
                    // Glyph coordinates are fractions of the page's height; its texture holds
                    // only the rows in use.
                    const engine::AtlasPage& page = (*list.atlasPages)[index];
                    const float rows = static_cast<float>(std::max(page.rows(), 1));
                    const float vScale = static_cast<float>(page.height) / rows;
                    run.glyphs.reserve(c.glyphs.size());
                    for (const auto& g : c.glyphs) {
                        engine::UiRect uv = rect(g.uv);
                        uv.y *= vScale;
                        uv.height *= vScale;
                        run.glyphs.push_back({rect(g.rect), uv});
                    }
                }
            },
            command);
    }
    if (uploaded_) frame.texturesChanged = true;
}

}  // namespace engine
