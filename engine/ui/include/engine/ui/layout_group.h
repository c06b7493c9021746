#pragma once
/// Layout groups place the active children of their object once per layout pass; a
/// ContentSizeFitter on the same object grows the object to what its group needs.
///
/// Linear groups (vertical, horizontal) stack children from the top (or left) edge inside the
/// padding, `spacing` apart. A child keeps its own size on an axis unless the group controls
/// that axis: then it fills the inner width or height (cross axis) or an equal share of the
/// inner length (main axis) when force-expand is on for that axis; with control on and
/// force-expand off it keeps its own size. childAlignment places the stack on the main axis
/// when it is shorter than the inner length, and each child on the cross axis.
///
/// While the interface reads right to left (the layout pass tells each group), horizontal
/// groups stack from the right edge and grids fill their rows from the right, so item 0 comes
/// first in reading order; a group can be kept left to right with setFollowsReadingDirection.
///
/// The grid places cells of cellSize in rows from the top-left, `spacing` apart; the columns
/// are constraintCount (FixedColumnCount), follow from the rows (FixedRowCount), or as many as
/// fit the inner width (Flexible). The block of used cells is placed by childAlignment.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Component {
  public:
    RectOffset padding() const { return padding_; }
    void setPadding(RectOffset p) { padding_ = p; }
    TextAnchor childAlignment() const { return alignment_; }
    void setChildAlignment(TextAnchor a) { alignment_ = a; }

    /// Whether rows follow the interface's reading direction (on by default).
    bool followsReadingDirection() const { return followsReading_; }
    void setFollowsReadingDirection(bool v) { followsReading_ = v; }
    /// Set by the layout pass before arrange: the interface reads right to left.
    void setInterfaceRightToLeft(bool v) { interfaceRtl_ = v; }
    /// Whether the next arrange runs its rows right to left.
    bool rowsRightToLeft() const { return followsReading_ && interfaceRtl_; }

    /// Places the children of this object's rectangle.
    virtual void arrange(RectTransform& self) = 0;
    /// The size the children need, padding included, canvas units.
    virtual Vec2 preferredSize(RectTransform& self) = 0;

  private:
    RectOffset padding_;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool followsReading_ = true;
    bool interfaceRtl_ = false;
};

class LinearLayoutGroup : public LayoutGroup {
  public:
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; }
    void setControlChildSize(bool width, bool height) {
        controlWidth_ = width;
        controlHeight_ = height;
    }
    void setChildForceExpand(bool width, bool height) {
        expandWidth_ = width;
        expandHeight_ = height;
    }

    void arrange(RectTransform& self) override;
    Vec2 preferredSize(RectTransform& self) override;

  protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    bool vertical_;
    float spacing_ = 0;
    bool controlWidth_ = false, controlHeight_ = false;
    bool expandWidth_ = true, expandHeight_ = true;
};

class VerticalLayoutGroup : public LinearLayoutGroup {
  public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
  public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize() const { return cellSize_; }
    void setCellSize(Vec2 s) { cellSize_ = s; }
    Vec2 spacing() const { return spacing_; }
    void setSpacing(Vec2 s) { spacing_ = s; }
    Constraint constraint() const { return constraint_; }
    int constraintCount() const { return constraintCount_; }
    /// Counts below 1 are taken as 1.
    void setConstraint(Constraint c, int count = 2) {
        constraint_ = c;
        constraintCount_ = count < 1 ? 1 : count;
    }
    /// Columns the grid uses for `childCount` children inside an inner width.
    int columnsFor(int childCount, float innerWidth) const;

    void arrange(RectTransform& self) override;
    Vec2 preferredSize(RectTransform& self) override;

  private:
    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

/// Sizes its object to its layout group's preferred size on the chosen axes (so a scroll
/// view's content grows with its children).
class ContentSizeFitter : public Component {
  public:
    enum class Fit { Unconstrained, PreferredSize };
    Fit horizontalFit() const { return horizontal_; }
    Fit verticalFit() const { return vertical_; }
    void setVerticalFit(Fit f);

    /// Tells the UI system that its layout passes have a fitter to run (they skip the fitting
    /// walk in an engine that never had one).
    void awake() override;

  private:
    Fit horizontal_ = Fit::Unconstrained;
    Fit vertical_ = Fit::Unconstrained;
};

}  // namespace engine
