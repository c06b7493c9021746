#pragma once
/// The rectangle of a UI object, placed relative to its parent's rectangle by anchors and a
/// pivot. The object's Transform::localPosition stays the source of truth for where it is: it
/// is the pivot's position relative to the parent rectangle's pivot, in the parent's canvas
/// units, so panels move, tween and scale through their Transform like any object. Rotation of
/// UI objects is not applied to their rectangles.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas;
class Graphic;
class UiControl;
class CanvasGroup;
class LayoutGroup;
class ContentSizeFitter;
class RectMask;

/// The UI components of one object, found once and kept until its components change.
struct UiRoles {
    std::vector<Graphic*> graphics;
    std::vector<UiControl*> controls;
    std::vector<CanvasGroup*> groups;
    LayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
    RectMask* mask = nullptr;
};

class RectTransform : public Component {
  public:
    /// Anchors are fractions of the parent's rectangle (0..1 each axis); equal min and max pin
    /// a point, different ones stretch. Changing anchors or pivot keeps anchoredPosition and
    /// sizeDelta (the rectangle moves), as does a change of the parent's size.
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    /// Size beyond the distance between the anchors, canvas units ("the size relative to the
    /// anchors"): for pinned anchors it is the size itself.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 p);
    void setSizeDelta(Vec2 s) { sizeDelta_ = s; }
    /// Sets sizeDelta so that the rectangle has this size under the current anchors.
    void setSizeWithCurrentAnchors(Vec2 size);
    /// Stretches over the whole parent: anchors (0,0)-(1,1), sizeDelta 0, centred.
    void stretchToParent();

    /// Places this rectangle as laid out for left-to-right reading, mirrored across its parent
    /// (anchors, pivot and horizontal position) while the interface reads right to left.
    void followReadingDirection() { followsReading_ = true; }
    bool followsReadingDirection() const { return followsReading_; }
    /// Whether the rectangle stands mirrored now.
    bool mirrored() const { return mirrored_; }
    /// Used by the layout pass: mirrors or restores the rectangle to match `rightToLeft`
    /// (nothing for a rectangle that does not follow the reading direction).
    void applyReadingDirection(bool rightToLeft);

    /// The pivot relative to the anchor reference point (the point between the anchors given
    /// by the pivot); derived from localPosition. Setting it updates localPosition.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);

    /// Size in own canvas units (before the object's scale).
    Vec2 size() const;
    /// The rectangle relative to the pivot, own units: x = -pivot.x * width.
    ScreenRect rect() const;
    /// The rectangle on screen in pixels, through the canvas scale and every local scale.
    ScreenRect screenRect() const;

    /// Size of the parent's rectangle (zero when the parent has none).
    Vec2 parentSize() const;
    /// The RectTransform of the parent object, or null.
    RectTransform* parentRect() const;
    /// Size this rectangle takes inside a parent of `parentSize`.
    Vec2 sizeIn(Vec2 parentSize) const;

    // Used by the layout pass.
    /// Keeps anchoredPosition when the parent's size changed since the last placement.
    void followParentSize(Vec2 parentSize, Vec2 parentPivot);
    /// Places the rectangle so it covers `rectInParent` (parent-pivot-relative, parent units),
    /// setting sizeDelta and localPosition for the current anchors and pivot.
    void placeInParent(const ScreenRect& rectInParent, Vec2 parentSize, Vec2 parentPivot,
                       bool setWidth, bool setHeight);
    /// This object's UI components (refreshed when its components change).
    const UiRoles& roles();
    /// RectTransforms of the children in order, null for a child without one (refreshed when
    /// the children change).
    const std::vector<RectTransform*>& childRects();
    ScreenRect cachedScreenRect() const { return cachedScreen_; }
    void setCachedScreenRect(const ScreenRect& r) { cachedScreen_ = r; }

  private:
    friend class Canvas;
    Vec2 referencePoint(Vec2 parentSize, Vec2 parentPivot) const;
    Vec2 parentPivot() const;
    void keepAnchoredWhile(const auto& change);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    /// The anchor reference point that localPosition was last placed against.
    std::optional<Vec2> placedReference_;
    const Transform* placedParent_ = nullptr;  ///< the parent that reference belongs to
    ScreenRect cachedScreen_;
    bool followsReading_ = false;
    bool mirrored_ = false;
    Ref<Canvas> rootCanvas_;
    std::vector<Ref<Component>> componentSnapshot_;
    UiRoles roles_;
    /// A child as the last refresh saw it: its address and which life of that storage it was.
    struct ChildSeen {
        const GameObject* object;
        std::uint32_t generation;
    };
    std::vector<ChildSeen> childSnapshot_;
    std::vector<RectTransform*> childRects_;
    std::vector<Ref<RectTransform>> childRectRefs_;
};

/// The object's RectTransform, added with its defaults when it has none.
RectTransform& rectTransformOf(GameObject& object);

}  // namespace engine
