#pragma once
/// A slider: a value between minValue and maxValue shown by a fill rectangle and a handle, set by
/// pressing or dragging on the track or the handle. onValueChanged is raised only when the value
/// actually changes.
///
/// Expected shape: the fill rect and the handle rect each sit in an area rectangle (their
/// parents); the slider sets their anchors along the area. The pointer maps to a value along the
/// handle's area (else the fill's, else the slider's own rectangle).

#include "engine/ui/control.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public UiControl,
               public PointerDownHandler,
               public PointerUpHandler,
               public BeginDragHandler,
               public DragHandler {
  public:
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool v);
    SliderDirection direction() const { return direction_; }
    void setDirection(SliderDirection d);
    /// A horizontal slider that follows the reading direction runs the other way while the
    /// interface reads right to left: it fills from the right and a drag leftwards raises it.
    void followReadingDirection() {
        followsReading_ = true;
        updateVisuals();
    }
    bool followsReadingDirection() const { return followsReading_; }

    float value() const { return value_; }
    /// Clamps (and rounds for whole numbers); raises onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void setNormalizedValue(float f);
    UiEvent<float>& onValueChanged() { return onValueChanged_; }

    void setFillRect(RectTransform* r) { fill_ = r; }
    void setHandleRect(RectTransform* r) { handle_ = r; }
    RectTransform* fillRect() const { return fill_.get(); }
    RectTransform* handleRect() const { return handle_.get(); }
    /// Moves the fill and handle to the current value.
    void updateVisuals();

    void onEnable() override;
    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onBeginDrag(const PointerEventData& e) override { (void)e; }
    void onDrag(const PointerEventData& e) override;

  protected:
    void onReadingDirectionChanged() override { updateVisuals(); }

  private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void followPointer(Vec2 screen);
    ScreenRect trackRect() const;
    bool horizontal() const;
    bool reversed() const;

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    bool followsReading_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fill_, handle_;
    /// Pointer offset from the handle's centre when the press began on the handle.
    Vec2 grabOffset_;
    bool tracking_ = false;
    UiEvent<float> onValueChanged_;
};

}  // namespace engine
