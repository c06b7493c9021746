/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Every
 * change of value goes through set, which limits it, refreshes the anchors and, if asked, tells
 * listeners. Pointer events turn a screen position into a fraction of the track and follow the
 * same path.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

// The limits may be given in either order. With min 10 and max 0 a value of 2.5 is accepted, and
// normalizedValue reports -7.5 / -10 = 0.75.
float Slider::clampValue(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    float nv = clampValue(v);
    if (nv == value_) {
        // The same value can still need new anchors, since a changed limit changes its fraction.
        updateVisuals();
        return;
    }
    // Stored before the listeners run, so they read the new value; one that sets the same value
    // again ends in the branch above without another event.
    value_ = nv;
    updateVisuals();
    if (notify) onValueChanged_.invoke(value_);
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::setMinValue(float v) {
    // The current value is fitted to the new limit: 3 becomes 5 when the minimum rises to 5, and
    // listeners hear of it.
    min_ = v;
    set(value_, true);
}
void Slider::setMaxValue(float v) {
    max_ = v;
    set(value_, true);
}
void Slider::setWholeNumbers(bool v) {
    whole_ = v;
    set(value_, true);
}
void Slider::setDirection(SliderDirection d) {
    direction_ = d;
    updateVisuals();
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float f) {
    set(min_ + (max_ - min_) * std::clamp(f, 0.0f, 1.0f), true);
}

bool Slider::horizontal() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
}
bool Slider::reversed() const {
    const bool asSet =
        direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    const bool mirrored = followsReading_ && horizontal() && interfaceRightToLeft();
    // Two reversals cancel out: a right-to-left slider that follows the reading direction runs
    // left to right in a right-to-left interface. Vertical sliders are not mirrored.
    return asSet != mirrored;
}

void Slider::updateVisuals() {
    float f = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    auto setAxis = [axis](Vec2 v, float value) {
        (axis == 0 ? v.x : v.y) = value;
        return v;
    };
    if (RectTransform* fill = fill_.get()) {
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The other axis keeps its
        // anchors.
        Vec2 lo = setAxis(fill->anchorMin(), reversed() ? 1 - f : 0);
        Vec2 hi = setAxis(fill->anchorMax(), reversed() ? 1 : f);
        fill->setAnchors(lo, hi);
    }
    if (RectTransform* handle = handle_.get()) {
        float at = reversed() ? 1 - f : f;
        handle->setAnchors(setAxis(handle->anchorMin(), at), setAxis(handle->anchorMax(), at));
    }
}

// The handle's parent comes first because the handle's anchors are fractions of that rectangle, so
// pointer and handle agree.
ScreenRect Slider::trackRect() const {
    if (RectTransform* h = handle_.get()) {
        if (RectTransform* area = h->parentRect()) return area->screenRect();
    }
    if (RectTransform* f = fill_.get()) {
        if (RectTransform* area = f->parentRect()) return area->screenRect();
    }
    return rectTransformOf(gameObject()).screenRect();
}

void Slider::followPointer(Vec2 screen) {
    ScreenRect r = trackRect();
    Vec2 p = screen - grabOffset_;
    // On a track starting at 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 when reversed.
    // A track without extent counts as 0 before the reversal.
    float f = horizontal() ? (r.width > 0 ? (p.x - r.x) / r.width : 0)
                           : (r.height > 0 ? (p.y - r.y) / r.height : 0);
    if (reversed()) f = 1 - f;
    setNormalizedValue(f);
}

void Slider::onEnable() {
    UiControl::onEnable();
    updateVisuals();
}

void Slider::onPointerDown(const PointerEventData& e) {
    if (!isInteractable()) return;
    setPressed(true);
    tracking_ = true;
    grabOffset_ = {};
    if (RectTransform* h = handle_.get()) {
        ScreenRect hr = h->screenRect();
        if (hr.contains(e.position)) {
            // Remembered so the handle does not jump to the pointer on the first drag: gripped 6
            // pixels right of its centre, it stays 6 pixels behind.
            grabOffset_ = e.position - hr.center();
            return;  // grabbing the handle does not move it
        }
    }
    followPointer(e.position);
}

void Slider::onPointerUp(const PointerEventData& e) {
    (void)e;
    // Done without asking isInteractable(), so a slider disabled in mid-drag still lets go.
    tracking_ = false;
    setPressed(false);
}

void Slider::onDrag(const PointerEventData& e) {
    if (!tracking_ || !isInteractable()) return;
    followPointer(e.position);
}

}  // namespace engine
