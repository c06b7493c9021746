#pragma once
/// A scroll view: drags move its content inside the viewport, with inertia that decays on the
/// unscaled game clock and elastic edges that pull the content back after a drag past them.
/// The viewport clips the content (it gets a RectMask). Scroll bars are optional and may be
/// destroyed at any time.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

/// Shows a scroll position (0..1) and the visible fraction by sizing its handle along its own
/// rectangle. Display only.
class Scrollbar : public Component {
  public:
    enum class Direction { LeftToRight, BottomToTop };
    void setHandleRect(RectTransform* r) { handle_ = r; }
    RectTransform* handleRect() const { return handle_.get(); }
    void setDirection(Direction d) { direction_ = d; }
    float value() const { return value_; }
    float size() const { return size_; }
    void setValueAndSize(float value, float size);

  private:
    Ref<RectTransform> handle_;
    Direction direction_ = Direction::BottomToTop;
    float value_ = 0, size_ = 1;
};

class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    void setContent(RectTransform* content) { content_ = content; }
    RectTransform* content() const { return content_.get(); }
    /// The clipping area (this object's rectangle unless set); it gets a RectMask.
    void setViewport(RectTransform* viewport);
    RectTransform* viewport() const;

    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void setHorizontal(bool v) { horizontal_ = v; }
    void setVertical(bool v) { vertical_ = v; }
    void setMovementType(MovementType m) { movement_ = m; }
    bool inertia() const { return inertia_; }
    void setInertia(bool v) { inertia_ = v; }

    void setVerticalScrollbar(Scrollbar* s) { vbar_ = s; }
    Scrollbar* verticalScrollbar() const { return vbar_.get(); }

    /// Content velocity in canvas units per second.
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    bool isDragging() const { return dragging_; }
    /// 0..1 per axis: 0 shows the left / bottom end, 1 the right / top end.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    /// How far the content lies past the viewport's edges (canvas units; 0 inside).
    Vec2 edgeOffset() const;

    void awake() override;
    void lateUpdate() override;
    void onDisable() override;
    void onInitializePotentialDrag(const PointerEventData& e) override;
    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;

  private:
    Vec2 contentPosition() const;
    void setContentPosition(Vec2 p);
    /// Content and viewport bounds in the content parent's units: {min, max} each.
    bool bounds(Vec2& contentMin, Vec2& contentMax, Vec2& viewMin, Vec2& viewMax) const;
    Vec2 offsetFor(Vec2 delta) const;
    float unitsPerPixel() const;
    void updateScrollbars();

    Ref<RectTransform> content_, viewport_;
    Ref<Scrollbar> vbar_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movement_ = MovementType::Elastic;
    float elasticity_ = 0.1f;  ///< seconds the elastic return takes, roughly
    bool inertia_ = true;
    float deceleration_ = 0.135f;  ///< fraction of the velocity left after a second coasting
    Vec2 velocity_;
    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_, prevPosition_;
};

}  // namespace engine
