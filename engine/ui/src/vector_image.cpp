/*
 * Draws a named icon as one tinted quad. A failure is logged once and stops further drawing until
 * setIcon clears it.
 */
#include "engine/ui/vector_image.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/icon_atlas.h"

namespace engine {

void VectorImage::setIcon(std::string name) {
    icon_ = std::move(name);
    failed_ = false;
}

void VectorImage::draw(const GraphicDrawContext& ctx, ui::DrawList& out) {
    if (icon_.empty() || failed_ || !ctx.system) return;
    Color color = drawColor(ctx.alpha);
    if (color.a <= 0) return;
    try {
        ScreenRect r = preserveAspect_ ? fitAspect(ctx.rect, 1.0f) : ctx.rect;
        // Whole-pixel sizes; anything that rounds to zero is skipped.
        const float w = std::round(r.width), h = std::round(r.height);
        if (w < 1 || h < 1) return;
        // The sprite is requested at the longer side, so a 40 by 24 quad asks for 40 and is
        // shrunk, not enlarged.
        UiSprite sprite = ctx.system->icons().sprite(icon_, std::max(w, h));
        ui::Quad q;
        q.rect = {r.x, r.y, w, h};
        q.color = color;
        q.bitmap = std::move(sprite.bitmap);
        q.uv = sprite.uv;
        q.clip = ctx.clip;
        out.commands.emplace_back(std::move(q));
    } catch (const std::exception& e) {
        failed_ = true;
        Log::error("vector image '" + gameObject().path() + "': " + e.what());
    }
}

}  // namespace engine
