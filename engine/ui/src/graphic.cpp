/*
 * Builds the quad an image is drawn with: tinted colour, sprite region and optional aspect fit. An
 * image whose final alpha is zero or less adds no command.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Color Graphic::drawColor(float alpha) const {
    return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
            color_.a * stateTint_.a * alpha};
}

void Graphic::awake() {
    rectTransformOf(gameObject());
}

// A declared size wins over the bitmap's, but only when both sides are positive.
Vec2 UiSprite::pixelSize() const {
    if (width > 0 && height > 0) return {static_cast<float>(width), static_cast<float>(height)};
    if (bitmap) return {static_cast<float>(bitmap->width), static_cast<float>(bitmap->height)};
    return {};
}

// Shrinks one side and centres the result: a 200x100 area with aspect 1 gives 100x100, moved 50 to
// the right.
ScreenRect fitAspect(const ScreenRect& inner, float aspect) {
    if (aspect <= 0 || inner.width <= 0 || inner.height <= 0) return inner;
    float w = inner.width, h = inner.height;
    if (w / h > aspect) {
        w = h * aspect;
    } else {
        h = w / aspect;
    }
    return {inner.x + (inner.width - w) * 0.5f, inner.y + (inner.height - h) * 0.5f, w, h};
}

void Image::draw(const GraphicDrawContext& ctx, ui::DrawList& out) {
    ui::Quad q;
    q.rect = ctx.rect;
    q.color = drawColor(ctx.alpha);
    if (q.color.a <= 0) return;
    q.textureId = sprite_.textureId;
    q.bitmap = sprite_.bitmap;
    q.uv = sprite_.uv;
    q.cornerRadius = cornerRadius_ * ctx.scale;
    q.clip = ctx.clip;
    if (preserveAspect_ && !sprite_.empty()) {
        Vec2 px = sprite_.pixelSize();
        // The uv rectangle cuts the bitmap down to the sprite's region: 1024 pixels at a uv width
        // of 0.0625 is 64.
        float w = px.x * sprite_.uv.width, h = px.y * sprite_.uv.height;
        if (w > 0 && h > 0) q.rect = fitAspect(q.rect, w / h);
    }
    out.commands.emplace_back(std::move(q));
}

}  // namespace engine
