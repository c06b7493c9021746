/*
 * Positions the children of a rect in a line or a grid and reports the size that content wants.
 * Both groups collect the active children, take the area inside the padding and place each child
 * by a rectangle relative to the parent's pivot, with y growing upwards. Alignment distributes the
 * space left over, and right-to-left rows are mirrored. The size fitter only tells the event
 * system that it exists.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

std::vector<RectTransform*> layoutChildren(RectTransform& self) {
    std::vector<RectTransform*> out;
    for (RectTransform* r : self.childRects()) {
        if (!r) continue;
        // The child's own switch is tested, not its parents', so a group that is itself inactive
        // can still be measured.
        GameObject& c = r->gameObject();
        if (c.activeSelf() && !c.isDestroyed()) out.push_back(r);
    }
    return out;
}

/// The area inside the padding, relative to self's pivot: x, y bottom-left.
ScreenRect innerRect(const RectTransform& self, Vec2 size, RectOffset pad) {
    Vec2 p = self.pivot();
    // With pivot 0.5,0.5, size 200x100 and padding 10 all round, the area starts at -90,-40 and
    // measures 180x80.
    float left = -p.x * size.x + static_cast<float>(pad.left);
    float bottom = -p.y * size.y + static_cast<float>(pad.bottom);
    return {left, bottom, size.x - static_cast<float>(pad.left + pad.right),
            size.y - static_cast<float>(pad.top + pad.bottom)};
}

}  // namespace

void LinearLayoutGroup::arrange(RectTransform& self) {
    auto children = layoutChildren(self);
    if (children.empty()) return;
    Vec2 size = self.size();
    Vec2 pivot = self.pivot();
    ScreenRect inner = innerRect(self, size, padding());
    Vec2 align = anchorFractions(childAlignment());
    const float n = static_cast<float>(children.size());
    // From here on, main is the direction the children follow and cross the other one, so one loop
    // serves rows and columns.
    const float innerMain = vertical_ ? inner.height : inner.width;
    const float innerCross = vertical_ ? inner.width : inner.height;
    const bool controlMain = vertical_ ? controlHeight_ : controlWidth_;
    const bool controlCross = vertical_ ? controlWidth_ : controlHeight_;
    const bool expandMain = vertical_ ? expandHeight_ : expandWidth_;
    const bool expandCross = vertical_ ? expandWidth_ : expandHeight_;

    std::vector<Vec2> sizes;  // (main, cross)
    float total = spacing_ * (n - 1);
    for (RectTransform* c : children) {
        Vec2 own = c->sizeIn(size);
        float main = vertical_ ? own.y : own.x;
        float cross = vertical_ ? own.x : own.y;
        // An equal share needs both flags: 320 inside with spacing 10 and three children gives
        // (320 - 20) / 3 = 100 each. Otherwise the child keeps its own size.
        if (controlMain && expandMain) main = (innerMain - spacing_ * (n - 1)) / n;
        if (controlCross && expandCross) cross = innerCross;
        sizes.push_back({main, cross});
        total += main;
    }
    // Leftover space before the first child. It turns negative when the children do not fit: 100
    // inside, 140 in total and alignment 0.5 gives -20, so they stick out equally at both ends.
    float start = (innerMain - total) * (vertical_ ? align.y : align.x);
    float along = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        float main = sizes[i].x, cross = sizes[i].y;
        ScreenRect r;
        if (vertical_) {
            // Columns fill downwards from the top edge, while a rectangle is given by its
            // bottom-left corner, hence top - main.
            float top = inner.yMax() - start - along;
            r = {inner.x + (inner.width - cross) * align.x, top - main, cross, main};
        } else if (rowsRightToLeft()) {
            // Measured from the right edge, so the first child is rightmost and the horizontal
            // alignment is mirrored with it.
            float right = inner.xMax() - start - along;
            r = {right - main, inner.yMax() - (inner.height - cross) * align.y - cross, main,
                 cross};
        } else {
            float left = inner.x + start + along;
            r = {left, inner.yMax() - (inner.height - cross) * align.y - cross, main, cross};
        }
        children[i]->placeInParent(r, size, pivot, controlWidth_, controlHeight_);
        along += main + spacing_;
    }
}

// Adds up sizes and gaps along the line and takes the largest across it. Without children only the
// padding remains.
Vec2 LinearLayoutGroup::preferredSize(RectTransform& self) {
    auto children = layoutChildren(self);
    Vec2 size = self.size();
    float main = 0, cross = 0;
    for (RectTransform* c : children) {
        Vec2 own = c->sizeIn(size);
        main += vertical_ ? own.y : own.x;
        cross = std::max(cross, vertical_ ? own.x : own.y);
    }
    if (!children.empty()) main += spacing_ * static_cast<float>(children.size() - 1);
    RectOffset p = padding();
    float padX = static_cast<float>(p.left + p.right), padY = static_cast<float>(p.top + p.bottom);
    return vertical_ ? Vec2{cross + padX, main + padY} : Vec2{main + padX, cross + padY};
}

int GridLayoutGroup::columnsFor(int childCount, float innerWidth) const {
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            return constraintCount_;
        case Constraint::FixedRowCount:
            // Rounds up so that the rows suffice: 7 children in 3 rows need (7 + 2) / 3 = 3
            // columns.
            return std::max(1, (childCount + constraintCount_ - 1) / constraintCount_);
        case Constraint::Flexible:
            break;
    }
    float step = cellSize_.x + spacing_.x;
    // Cells that do not advance would make the division below meaningless, so all children go in
    // one row.
    if (step <= 0) return std::max(1, childCount);
    // One spacing is added because the last column has no gap after it: 320 wide with cells of 100
    // and spacing 10 gives 330 / 110 = 3. The small addition keeps a rounding error from losing a
    // column that just fits.
    int fit = static_cast<int>(std::floor((innerWidth + spacing_.x) / step + 1e-4f));
    return std::max(1, fit);
}

void GridLayoutGroup::arrange(RectTransform& self) {
    auto children = layoutChildren(self);
    if (children.empty()) return;
    Vec2 size = self.size();
    ScreenRect inner = innerRect(self, size, padding());
    Vec2 align = anchorFractions(childAlignment());
    int n = static_cast<int>(children.size());
    int cols = columnsFor(n, inner.width);
    // With fewer children than columns, the block is only as wide as the columns in use, so
    // alignment applies to what is there.
    int usedCols = std::min(cols, n);
    int rows = (n + cols - 1) / cols;
    float blockW = usedCols * cellSize_.x + (usedCols - 1) * spacing_.x;
    float blockH = rows * cellSize_.y + (rows - 1) * spacing_.y;
    float x0 = inner.x + (inner.width - blockW) * align.x;
    float top = inner.yMax() - (inner.height - blockH) * align.y;
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        // Mirrors within the used columns: of three, 0 becomes 2. A partly filled last row
        // therefore starts at the right.
        if (rowsRightToLeft()) col = usedCols - 1 - col;
        ScreenRect r{x0 + col * (cellSize_.x + spacing_.x),
                     top - row * (cellSize_.y + spacing_.y) - cellSize_.y, cellSize_.x,
                     cellSize_.y};
        children[static_cast<std::size_t>(i)]->placeInParent(r, size, self.pivot(), true, true);
    }
}

Vec2 GridLayoutGroup::preferredSize(RectTransform& self) {
    auto children = layoutChildren(self);
    Vec2 size = self.size();
    RectOffset p = padding();
    float padX = static_cast<float>(p.left + p.right), padY = static_cast<float>(p.top + p.bottom);
    int n = static_cast<int>(children.size());
    int cols = columnsFor(n, size.x - padX);
    int usedCols = std::min(cols, n);
    // Without children there are no rows, and the height is the padding alone.
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    // A flexible grid derives its columns from the current width, so it reports that width
    // unchanged; only the height follows from the content.
    float w = constraint_ == Constraint::Flexible
                  ? size.x
                  : padX + usedCols * cellSize_.x + std::max(0, usedCols - 1) * spacing_.x;
    float h = padY + rows * cellSize_.y + std::max(0, rows - 1) * spacing_.y;
    return {w, h};
}

// A fitter is announced when it awakes and when it is set up, which a scene's builder does before
// the awakes at the build's end: a layout pass run in between still fits with it.
void ContentSizeFitter::awake() {
    engine().system<EventSystem>().noteSizeFitter();
}

void ContentSizeFitter::setVerticalFit(Fit f) {
    vertical_ = f;
    engine().system<EventSystem>().noteSizeFitter();
}

}  // namespace engine
