/*
 * Keeps the glyph vectors of cleared text runs and hands them to later runs, so refilling the list
 * can reuse their storage.
 */
#include "engine/render/ui_draw_list.h"

#include <utility>

namespace engine {

GlyphRun& UiDrawList::startGlyphRun(TextureHandle atlas, Color color, std::optional<UiRect> clip) {
    GlyphRun run{std::move(atlas), color, {}, clip};
    if (!spareGlyphs_.empty()) {
        run.glyphs = std::move(spareGlyphs_.back());
        spareGlyphs_.pop_back();
    }
    return std::get<GlyphRun>(commands_.emplace_back(std::move(run)));
}

void UiDrawList::clear() {
    for (UiCommand& command : commands_) {
        // Only vectors with storage are kept, and they move out before commands_.clear() destroys
        // the runs.
        if (auto* run = std::get_if<GlyphRun>(&command); run && run->glyphs.capacity() > 0) {
            run->glyphs.clear();
            spareGlyphs_.push_back(std::move(run->glyphs));
        }
    }
    commands_.clear();
}

}  // namespace engine
