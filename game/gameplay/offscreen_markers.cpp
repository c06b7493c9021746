#include "game/gameplay/offscreen_markers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_frame.h"
#include "engine/render/scene_components.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/enemy.h"

namespace game {

// Leaves `out` untouched when it returns false, so callers must test the result first.
bool edgeMarkerPosition(engine::Vec2 ndc, bool behind, engine::Vec2 size, float margin,
                        engine::Vec2& out) {
    // The perspective divide mirrors a point behind the camera through the centre; negating both
    // axes restores its side. Such a point can land within -1..1, so it skips the on-screen test
    // below.
    if (behind) ndc = ndc * -1.0f;
    if (!behind && std::fabs(ndc.x) <= 1 && std::fabs(ndc.y) <= 1) return false;
    // Working in pixels rather than -1..1 keeps the direction true on a screen that is not square.
    engine::Vec2 half{size.x * 0.5f, size.y * 0.5f};
    engine::Vec2 d{ndc.x * half.x, ndc.y * half.y};
    // A point exactly behind has no direction; without this default, at the bottom edge, its
    // marker would sit at the screen's centre.
    if (d.x == 0 && d.y == 0) d = {0, -1};
    // Scale the direction from the centre until it meets the inset rectangle.
    float hx = std::max(half.x - margin, 1.0f), hy = std::max(half.y - margin, 1.0f);
    // The smaller ratio belongs to the edge reached first; 1e9 rules out an axis with no movement.
    // On 800 x 600 with margin 20, ndc (2, 0) gives d = (800, 0) and k = 380 / 800 = 0.475, so the
    // marker lands at (780, 300).
    float k =
        std::min(d.x != 0 ? hx / std::fabs(d.x) : 1e9f, d.y != 0 ? hy / std::fabs(d.y) : 1e9f);
    out = {half.x + d.x * k, half.y + d.y * k};
    return true;
}

engine::Vec2 keepClearOfHud(engine::Vec2 at, engine::Vec2 size, float scale) {
    // The HUD's top-left block (caption and bullet count) and the score label, canvas units.
    const float leftBlockWidth = 330 * scale, leftBlockHeight = 140 * scale;
    const float scoreHalfWidth = 230 * scale;
    // Top-edge markers lie kEdgeMargin units below the top; the extra 8 units are slack for the
    // comparison.
    bool onTop = at.y >= size.y - (OffscreenMarkers::kEdgeMargin + 8) * scale;
    if (onTop) {
        if (at.x < leftBlockWidth) at.x = leftBlockWidth;
        float fromCentre = at.x - size.x * 0.5f;
        if (std::fabs(fromCentre) < scoreHalfWidth) {
            // The nearer side of the score, unless that is under the bullet count (narrow
            // screens).
            float left = size.x * 0.5f - scoreHalfWidth;
            // At scale 1 and width 1280 the left side is 410, clear of 330, so x = 600 moves to
            // 410. At width 1000 it would be 270, so the marker goes right, to 730.
            bool goLeft = fromCentre < 0 && left >= leftBlockWidth;
            at.x = goLeft ? left : size.x * 0.5f + scoreHalfWidth;
        }
    } else if (at.x < leftBlockWidth && at.y > size.y - leftBlockHeight) {
        at.y = size.y - leftBlockHeight;
    }
    return at;
}

void EdgeMarkerImage::draw(const engine::GraphicDrawContext& ctx, engine::ui::DrawList& out) {
    Image::draw(ctx, out);
    // The dot's rectangle in the steps the layout pass takes for a centred child of this size.
    const engine::ScreenRect r{ctx.pivot.x - 0.5f * dotSize * ctx.pixelScale.x,
                               ctx.pivot.y - 0.5f * dotSize * ctx.pixelScale.y,
                               dotSize * ctx.pixelScale.x, dotSize * ctx.pixelScale.y};
    if (ctx.clip && !(r.x <= ctx.clip->xMax() && r.xMax() >= ctx.clip->x &&
                      r.y <= ctx.clip->yMax() && r.yMax() >= ctx.clip->y)) {
        return;
    }
    engine::ui::Quad q;
    q.rect = r;
    q.color = {dotColor.r, dotColor.g, dotColor.b, dotColor.a * ctx.alpha};
    if (q.color.a <= 0) return;
    q.cornerRadius = dotRadius * ctx.scale;
    q.clip = ctx.clip;
    out.commands.emplace_back(std::move(q));
}

engine::GameObject& OffscreenMarkers::marker(int index) {
    while (static_cast<int>(markers_.size()) <= index) {
        engine::GameObject& m =
            engine().createObject("EnemyMarker" + std::to_string(markers_.size()), &transform());
        engine::RectTransform& r = engine::rectTransformOf(m);
        r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r.setSizeDelta({kMarkerSize, kMarkerSize});
        // A red dot in a white ring: not to be taken for anything on the floor.
        auto& ring = m.addComponent<EdgeMarkerImage>();
        ring.setColor({1, 1, 1, 0.95f});
        ring.setCornerRadius(kMarkerSize * 0.5f);
        ring.setRaycastTarget(false);
        ring.dotColor = {0.95f, 0.2f, 0.15f, 1};
        ring.dotSize = kMarkerSize - 8;
        ring.dotRadius = (kMarkerSize - 8) * 0.5f;
        markers_.emplace_back(&m);
    }
    return *markers_[static_cast<std::size_t>(index)].get();
}

void OffscreenMarkers::lateUpdate() {
    shown_ = 0;
    engine::Camera* cam = camera.get();
    engine::Canvas* canvas = nullptr;
    for (engine::Transform* t = &transform(); t && !canvas; t = t->parent()) {
        canvas = t->gameObject().getComponent<engine::Canvas>();
    }
    if (cam && canvas && cam->isActiveAndEnabled()) {
        engine::Vec2 screen = canvas->screenSize();
        const engine::Transform& ct = cam->transform();
        engine::CameraView view = engine::CameraView::perspective(
            ct.position(), ct.rotation(), cam->fieldOfView(), cam->nearClip(), cam->farClip(),
            static_cast<int>(screen.x), static_cast<int>(screen.y));
        engine::Mat4 viewProjection = view.projection * view.view;
        engine::Vec3 forward = ct.forward();
        float scale = canvas->scaleFactor();
        const engine::Vec3 eye = ct.position();
        // The markers are this object's children: its world pose is found once for all of them
        // (the steps of Transform::setPosition, which would find it again for each).
        const engine::Transform& space = transform();
        const engine::Vec3 spaceScale = space.lossyScale();
        const engine::Quat spaceTurn = space.rotation().conjugate();
        const engine::Vec3 spaceAt = space.position();
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // Most enemies of a crowded arena are off screen: the walk ends at the last marker.
        auto place = [&](engine::GameObject& enemy) {
            engine::Vec3 p = enemy.transform().position() + engine::Vec3{0, 0.8f, 0};
            bool behind = engine::dot(p - eye, forward) <= 0;
            engine::Vec3 ndc = viewProjection.transformPoint(p);
            engine::Vec2 at;
            if (!edgeMarkerPosition({ndc.x, ndc.y}, behind, screen, kEdgeMargin * scale, at))
                return true;
            // An enemy that has burst keeps its object a moment; it is no threat.
            auto* e = enemy.getComponent<Enemy>();
            if (e && e->exploded()) return true;
            at = keepClearOfHud(at, screen, scale);
            engine::GameObject& m = marker(shown_++);
            m.setActive(true);
            engine::Vec3 v = spaceTurn.rotate(engine::Vec3{at.x, at.y, 0} - spaceAt);
            m.transform().setLocalPosition(
                {div(v.x, spaceScale.x), div(v.y, spaceScale.y), div(v.z, spaceScale.z)});
            return shown_ < kMaxMarkers;
        };
        // Handed over by reference: a closure this small is kept inside std::function, so the
        // walk allocates nothing.
        engine().forEachWithTag("Enemy", [&place](engine::GameObject& e) { return place(e); });
    }
    for (int i = shown_; i < static_cast<int>(markers_.size()); ++i) {
        if (engine::GameObject* m = markers_[static_cast<std::size_t>(i)].get())
            m->setActive(false);
    }
}

}  // namespace game
