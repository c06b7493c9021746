/*
 * Scrolls a content rectangle inside a viewport by moving the content's local position. Drag
 * events place the content directly from the press point, while lateUpdate moves it after release
 * by spring or inertia and estimates the velocity during a drag. Both rely on offsetFor, which
 * tells how far the content must move to lie within its edges again. Positions are in units of the
 * content's parent, so pixels are converted first. The scrollbar is refreshed from the resulting
 * normalized position.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

/// Critically damped spring toward `target` (the classic smooth-damp step).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Do not overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

/// How far an over-stretched drag shows: less and less the further it goes.
float rubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    float m = std::abs(overStretch);
    return (1 - 1 / (m * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

float& axisOf(Vec2& v, int a) {
    return a == 0 ? v.x : v.y;
}

}  // namespace

// The handle slides over what its own length leaves free. Value 0.5 with size 0.25 spans 0.375 to
// 0.625, and value 1 spans 0.75 to 1, so it stays inside the track.
void Scrollbar::setValueAndSize(float value, float size) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    size_ = std::clamp(size, 0.0f, 1.0f);
    RectTransform* h = handle_.get();
    if (!h) return;
    float lo = value_ * (1 - size_), hi = lo + size_;
    if (direction_ == Direction::LeftToRight) {
        h->setAnchors({lo, 0}, {hi, 1});
    } else {
        h->setAnchors({0, lo}, {1, hi});
    }
}

// The mask is what makes the layout pass clip the content to the viewport. After a null viewport,
// viewport() falls back to this object's own rectangle.
void ScrollRect::setViewport(RectTransform* viewport) {
    viewport_ = viewport;
    if (viewport && !viewport->gameObject().getComponent<RectMask>()) {
        viewport->gameObject().addComponent<RectMask>();
    }
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject().getComponent<RectTransform>();
}

void ScrollRect::awake() {
    rectTransformOf(gameObject());
    if (!viewport_) setViewport(&rectTransformOf(gameObject()));
}

// Needs a live content_; callers check it first.
Vec2 ScrollRect::contentPosition() const {
    Vec3 p = content_->transform().localPosition();
    return {p.x, p.y};
}

void ScrollRect::setContentPosition(Vec2 p) {
    Vec3 old = content_->transform().localPosition();
    if (!horizontal_) p.x = old.x;
    if (!vertical_) p.y = old.y;
    content_->transform().setLocalPosition({p.x, p.y, old.z});
}

// A parent scale of 2 gives 0.5, so a drag of 10 pixels moves the content 5 units. The horizontal
// scale serves both axes, and a zero scale yields 1 instead of a division by zero.
float ScrollRect::unitsPerPixel() const {
    Transform* parent = content_ ? content_->transform().parent() : nullptr;
    float s = parent ? parent->lossyScale().x : 1;
    return s != 0 ? 1 / s : 1;
}

// Both rectangles are screen positions rescaled to content units. Their origin is the screen's,
// not the parent's, so use them for differences and sizes and not as local positions.
bool ScrollRect::bounds(Vec2& cMin, Vec2& cMax, Vec2& vMin, Vec2& vMax) const {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return false;
    float k = unitsPerPixel();
    ScreenRect cr = c->screenRect(), vr = v->screenRect();
    cMin = Vec2{cr.x, cr.y} * k;
    cMax = Vec2{cr.xMax(), cr.yMax()} * k;
    vMin = Vec2{vr.x, vr.y} * k;
    vMax = Vec2{vr.xMax(), vr.yMax()} * k;
    return true;
}

// The correction to add once the content has moved by `delta`. With a view from 0 to 100 and
// content from 0 to 300, a delta of 20 puts the left edge at 20 and the offset is -20. It is zero
// for unrestricted movement, for a disabled axis and when there is no content.
Vec2 ScrollRect::offsetFor(Vec2 delta) const {
    Vec2 cMin, cMax, vMin, vMax;
    Vec2 offset;
    if (movement_ == MovementType::Unrestricted || !bounds(cMin, cMax, vMin, vMax)) return offset;
    cMin = cMin + delta;
    cMax = cMax + delta;
    if (horizontal_) {
        // Short content rests at the left edge.
        if (cMax.x - cMin.x <= vMax.x - vMin.x || cMin.x > vMin.x) {
            offset.x = vMin.x - cMin.x;
        } else if (cMax.x < vMax.x) {
            offset.x = vMax.x - cMax.x;
        }
    }
    if (vertical_) {
        // Short content rests at the top edge.
        if (cMax.y - cMin.y <= vMax.y - vMin.y || cMax.y < vMax.y) {
            offset.y = vMax.y - cMax.y;
        } else if (cMin.y > vMin.y) {
            offset.y = vMin.y - cMin.y;
        }
    }
    return offset;
}

Vec2 ScrollRect::edgeOffset() const {
    return offsetFor({});
}

void ScrollRect::onInitializePotentialDrag(const PointerEventData& e) {
    (void)e;
    velocity_ = {};
}

void ScrollRect::onBeginDrag(const PointerEventData& e) {
    if (!content_) return;
    dragging_ = true;
    // From the press, so the content follows the finger exactly, threshold included.
    pointerStart_ = e.pressPosition;
    contentStart_ = contentPosition();
}

void ScrollRect::onDrag(const PointerEventData& e) {
    if (!dragging_ || !content_) return;
    // Computed from the drag's start and not from the last event, so rounding and edge corrections
    // do not add up.
    Vec2 pos = contentStart_ + (e.position - pointerStart_) * unitsPerPixel();
    if (!horizontal_) pos.x = contentPosition().x;
    if (!vertical_) pos.y = contentPosition().y;
    Vec2 offset = offsetFor(pos - contentPosition());
    // This puts the content exactly on the edge; elastic movement then gives back a damped part of
    // the overshoot. Pulled 100 past the left edge of a view 200 wide, the offset is -100 and the
    // content rests about 43 past the edge.
    pos = pos + offset;
    if (movement_ == MovementType::Elastic) {
        Vec2 cMin, cMax, vMin, vMax;
        if (bounds(cMin, cMax, vMin, vMax)) {
            Vec2 view = vMax - vMin;
            if (offset.x != 0) pos.x -= rubberDelta(offset.x, view.x);
            if (offset.y != 0) pos.y -= rubberDelta(offset.y, view.y);
        }
    }
    setContentPosition(pos);
}

void ScrollRect::onEndDrag(const PointerEventData& e) {
    (void)e;
    dragging_ = false;
}

void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::lateUpdate() {
    if (!content_) return;
    // Unscaled time keeps scrolling independent of the game's time scale. The check below also
    // protects the division by dt further down.
    float dt = engine().clock().unscaledDeltaTime();
    if (dt <= 0) return;
    Vec2 offset = offsetFor({});
    Vec2 pos = contentPosition();
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        for (int a = 0; a < 2; ++a) {
            if ((a == 0 && !horizontal_) || (a == 1 && !vertical_)) {
                axisOf(velocity_, a) = 0;
                continue;
            }
            float& v = axisOf(velocity_, a);
            float& p = axisOf(pos, a);
            float off = axisOf(offset, a);
            if (movement_ == MovementType::Elastic && off != 0) {
                if (std::abs(off) < 1e-3f) {  // close enough: settle exactly on the edge
                    p += off;
                    v = 0;
                } else {
                    p = smoothDamp(p, p + off, v, elasticity_, dt);
                }
            } else if (inertia_) {
                // deceleration_ is the share of speed left after one second, whatever the frame
                // rate: 0.1 leaves a tenth. Below one unit per second the motion stops.
                v *= std::pow(deceleration_, dt);
                if (std::abs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        // Measured again at the new position, since the step above may have crossed an edge.
        if (movement_ == MovementType::Clamped) pos = pos + offsetFor(pos - contentPosition());
        setContentPosition(pos);
    }
    if (dragging_ && inertia_) {
        Vec2 now = contentPosition();
        Vec2 v = (now - prevPosition_) / dt;
        // Blends the newest speed in gradually, so one uneven frame does not decide the throw. A
        // frame of 0.02 s counts for a fifth, and one of 0.1 s or longer replaces the old value.
        float t = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (v - velocity_) * t;
    }
    // Stored on frames without a drag too, so the first dragged frame has a recent position to
    // compare with.
    prevPosition_ = contentPosition();
    updateScrollbars();
}

// x is 0 at the left end and y is 1 at the top. With content 300 long, a view of 100 and the
// content starting 50 before the view, the result is 50 / 200 = 0.25. Overshoot gives values
// outside 0 to 1, and content that fits reports its resting edge.
Vec2 ScrollRect::normalizedPosition() const {
    Vec2 cMin, cMax, vMin, vMax;
    if (!bounds(cMin, cMax, vMin, vMax)) return {};
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float cs = axisOf(cMax, a) - axisOf(cMin, a), vs = axisOf(vMax, a) - axisOf(vMin, a);
        if (cs <= vs) {
            axisOf(out, a) = a == 0 ? 0.0f : 1.0f;
            continue;
        }
        axisOf(out, a) = (axisOf(vMin, a) - axisOf(cMin, a)) / (cs - vs);
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 n) {
    Vec2 cMin, cMax, vMin, vMax;
    if (!content_ || !bounds(cMin, cMax, vMin, vMax)) return;
    Vec2 pos = contentPosition();
    for (int a = 0; a < 2; ++a) {
        float cs = axisOf(cMax, a) - axisOf(cMin, a), vs = axisOf(vMax, a) - axisOf(vMin, a);
        if (cs <= vs) continue;
        // The inverse of normalizedPosition: 0.25 with 200 units of travel wants the content to
        // start 50 before the view. Only the difference is applied, because bounds have a
        // different origin from local positions.
        float wantMin = axisOf(vMin, a) - axisOf(n, a) * (cs - vs);
        axisOf(pos, a) += wantMin - axisOf(cMin, a);
    }
    setContentPosition(pos);
    velocity_ = {};
    updateScrollbars();
}

void ScrollRect::updateScrollbars() {
    Vec2 cMin, cMax, vMin, vMax;
    if (!bounds(cMin, cMax, vMin, vMax)) return;
    const float contentHeight = cMax.y - cMin.y;
    if (Scrollbar* v = vbar_.get()) {
        v->setValueAndSize(normalizedPosition().y,
                           contentHeight > 0 ? (vMax.y - vMin.y) / contentHeight : 1);
    }
}

}  // namespace engine
