/*
 * Turns anchors, pivot, size delta and anchored position into a size and a local position, and
 * converts back. The anchored position is not stored: it is the local position minus a reference
 * point derived from the parent's size and the anchors. The reference used last is remembered
 * together with its parent, so followParentSize can shift the object when the parent's size
 * changes. Two caches, one of component roles and one of child rectangles, spare the layout walk
 * repeated lookups and rebuild themselves when the object's lists change.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/control.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"

namespace engine {

namespace {
Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::parentSize() const {
    RectTransform* p = parentRect();
    return p ? p->size() : Vec2{};
}

Vec2 RectTransform::parentPivot() const {
    RectTransform* p = parentRect();
    if (!p) return {0.5f, 0.5f};
    // A canvas keeps its pivot at its centre (set when it awakes).
    if (p->gameObject().getComponent<Canvas>()) return {0.5f, 0.5f};
    return p->pivot();
}

// Each axis is the anchor span's share of the parent plus the size delta. With a parent 200 wide,
// anchors 0 to 1 and a delta of -20, the width is 180; with equal anchors the delta alone is the
// size.
Vec2 RectTransform::sizeIn(Vec2 parentSize) const {
    return mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

// Recurses up the parents until it meets a canvas or an object without a parent rectangle, so the
// cost grows with depth. The layout walk avoids this by passing sizes down through sizeIn.
Vec2 RectTransform::size() const {
    if (Canvas* c = rootCanvas_.get()) return c->size();
    RectTransform* parent = parentRect();
    if (!parent) {
        // A canvas not yet awoken (scene builds awake at their end) already has its size.
        if (Canvas* c = gameObject().getComponent<Canvas>()) return c->size();
        return sizeDelta_;
    }
    return sizeIn(parent->size());
}

// Relative to the object's own pivot: at pivot 0.5 a width of 100 starts at -50.
ScreenRect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

ScreenRect RectTransform::screenRect() const {
    Vec3 p = transform().position();
    Vec3 k = transform().lossyScale();
    ScreenRect r = rect();
    ScreenRect out{p.x + r.x * k.x, p.y + r.y * k.y, r.width * k.x, r.height * k.y};
    // A negative scale gives a negative extent; the rectangle is turned round so that width and
    // height stay positive. x 100 with width -40 becomes x 60 with width 40.
    if (out.width < 0) out = {out.x + out.width, out.y, -out.width, out.height};
    if (out.height < 0) out = {out.x, out.y + out.height, out.width, -out.height};
    return out;
}

// The point, relative to the parent's pivot, from which the anchored position is measured. For a
// parent of 200 by 100 with a centred pivot, both anchors at (1, 1) give (-100, -50) + (200, 100)
// = (100, 50). Between split anchors the object's own pivot picks the point.
Vec2 RectTransform::referencePoint(Vec2 parentSize, Vec2 parentPivot) const {
    Vec2 parentMin = mul(parentPivot, parentSize) * -1.0f;
    return parentMin + mul(lerp2(anchorMin_, anchorMax_, pivot_), parentSize);
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 local = transform().localPosition();
    // The local position was set against the remembered reference, so that one is subtracted even
    // if the parent has since changed size. After a change of parent it no longer applies and a
    // fresh one is computed.
    Vec2 ref = placedReference_ && placedParent_ == transform().parent()
                   ? *placedReference_
                   : referencePoint(parentSize(), parentPivot());
    return Vec2{local.x, local.y} - ref;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec2 ref = referencePoint(parentSize(), parentPivot());
    Vec3 local = transform().localPosition();
    transform().setLocalPosition({ref.x + p.x, ref.y + p.y, local.z});
    placedReference_ = ref;
    placedParent_ = transform().parent();
}

// The anchored position must be read before the change, because the reference point depends on the
// anchors and pivot that `change` alters. Afterwards the local position is rewritten around the
// new reference.
void RectTransform::keepAnchoredWhile(const auto& change) {
    Vec2 ap = anchoredPosition();
    change();
    setAnchoredPosition(ap);
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    keepAnchoredWhile([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::setPivot(Vec2 p) {
    keepAnchoredWhile([&] { pivot_ = p; });
}

// Solves sizeIn for the delta: 150 wanted in a parent of 200 with anchors 0 to 1 stores -50. The
// local position is untouched, so the object grows or shrinks about its pivot.
void RectTransform::setSizeWithCurrentAnchors(Vec2 size) {
    sizeDelta_ = size - mul(parentSize(), anchorMax_ - anchorMin_);
}

void RectTransform::stretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    // Comes last, since the reference point must be taken from the new anchors.
    setAnchoredPosition({0, 0});
}

// Mirrors the horizontal placement once per change of direction; mirrored_ makes repeated calls
// harmless, and a second flip restores the first layout. Anchors 0 to 0.25 become 0.75 to 1, pivot
// 0 becomes 1 and an anchored x of 10 becomes -10.
void RectTransform::applyReadingDirection(bool rightToLeft) {
    if (!followsReading_ || mirrored_ == rightToLeft) return;
    Vec2 ap = anchoredPosition();
    const float minX = anchorMin_.x, maxX = anchorMax_.x;
    anchorMin_ = {1 - maxX, anchorMin_.y};
    anchorMax_ = {1 - minX, anchorMax_.y};
    pivot_ = {1 - pivot_.x, pivot_.y};
    setAnchoredPosition({-ap.x, ap.y});
    mirrored_ = rightToLeft;
}

// Moves the object by as much as its reference point moved. Anchored to the right edge of a
// centred parent that grows from 200 to 300, the reference goes from 100 to 150 and the object
// moves 50 right. With no reference yet, or under a new parent, the position is kept and only the
// reference is recorded.
void RectTransform::followParentSize(Vec2 parentSize, Vec2 parentPivot) {
    Vec2 ref = referencePoint(parentSize, parentPivot);
    const Transform* parent = transform().parent();
    if (placedReference_ && placedParent_ == parent && !(*placedReference_ == ref)) {
        Vec3 local = transform().localPosition();
        Vec2 shift = ref - *placedReference_;
        transform().setLocalPosition({local.x + shift.x, local.y + shift.y, local.z});
    }
    placedReference_ = ref;
    placedParent_ = parent;
}

// `r` is in the parent's space, measured from the parent's pivot. An x of -100 with width 50 and
// pivot 0.5 puts the local x at -75. An axis whose flag is off keeps its size delta, though its
// position is still set from `r`.
void RectTransform::placeInParent(const ScreenRect& r, Vec2 parentSize, Vec2 parentPivot,
                                  bool setWidth, bool setHeight) {
    Vec2 anchorSpan = mul(parentSize, anchorMax_ - anchorMin_);
    if (setWidth) sizeDelta_.x = r.width - anchorSpan.x;
    if (setHeight) sizeDelta_.y = r.height - anchorSpan.y;
    Vec3 local = transform().localPosition();
    transform().setLocalPosition({r.x + pivot_.x * r.width, r.y + pivot_.y * r.height, local.z});
    // Recorded so that followParentSize, given the same parent size and pivot, finds no difference
    // and leaves this placement alone.
    placedReference_ = referencePoint(parentSize, parentPivot);
    placedParent_ = transform().parent();
}

// The roles are rebuilt when a component was added, removed or reordered. Enabling or disabling
// one does not count, so callers test enabled() themselves.
const UiRoles& RectTransform::roles() {
    const auto& comps = gameObject().components();
    bool same = comps.size() == componentSnapshot_.size();
    for (std::size_t i = 0; same && i < comps.size(); ++i) {
        same = componentSnapshot_[i].get() == comps[i].get();
    }
    if (same) return roles_;
    roles_ = {};
    componentSnapshot_.clear();
    for (const auto& c : comps) {
        Component* p = c.get();
        componentSnapshot_.emplace_back(p);
        if (auto* g = dynamic_cast<Graphic*>(p)) roles_.graphics.push_back(g);
        if (auto* u = dynamic_cast<UiControl*>(p)) roles_.controls.push_back(u);
        if (auto* g = dynamic_cast<CanvasGroup*>(p)) roles_.groups.push_back(g);
        // The first layout group, fitter and mask win, whereas graphics, controls and canvas
        // groups are all collected.
        if (auto* l = dynamic_cast<LayoutGroup*>(p); l && !roles_.layout) roles_.layout = l;
        if (auto* f = dynamic_cast<ContentSizeFitter*>(p); f && !roles_.fitter) roles_.fitter = f;
        if (auto* m = dynamic_cast<RectMask*>(p); m && !roles_.mask) roles_.mask = m;
    }
    return roles_;
}

// Entries match the transform's children by index, with null for a child that has no rectangle, so
// callers must check each one.
const std::vector<RectTransform*>& RectTransform::childRects() {
    const Transform& t = transform();
    int n = t.childCount();
    bool same = static_cast<std::size_t>(n) == childSnapshot_.size();
    for (int i = 0; same && i < n; ++i) {
        std::size_t k = static_cast<std::size_t>(i);
        // The child is alive (it is in the list), so its address and life can be read without a
        // handle; a new object made where a freed one was is caught by its rectangle's handle.
        const GameObject& c = t.child(i).gameObject();
        same = childSnapshot_[k].object == &c && childSnapshot_[k].generation == c.generation();
        // A child that had no rectangle may have been given one since, or lost it.
        if (same && (childRectRefs_[k].get() != childRects_[k] || !childRects_[k])) {
            childRects_[k] = t.child(i).gameObject().getComponent<RectTransform>();
            childRectRefs_[k] = childRects_[k];
        }
    }
    if (same) return childRects_;
    childSnapshot_.clear();
    childRects_.clear();
    childRectRefs_.clear();
    for (int i = 0; i < n; ++i) {
        GameObject& c = t.child(i).gameObject();
        childSnapshot_.push_back({&c, c.generation()});
        childRects_.push_back(c.getComponent<RectTransform>());
        childRectRefs_.emplace_back(childRects_.back());
    }
    return childRects_;
}

RectTransform& rectTransformOf(GameObject& object) {
    if (auto* r = object.getComponent<RectTransform>()) return *r;
    return object.addComponent<RectTransform>();
}

}  // namespace engine
