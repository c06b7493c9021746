/*
 * Lays out a scroll list in awake(), working from the subclass's item count and the template's
 * rectangle. The content is sized and given its layout group before the subclass creates the
 * items. The count is taken once, so items added later do not enlarge the content.
 */
#include "game/menus/scroll_view_config.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace game {

// configContent() reads both the cached view rectangle and the item count, so neither step can
// move below it.
void ScrollViewConfig::awake() {
    _scrollRect = gameObject().getComponent<engine::ScrollRect>();
    _scrollRectTransform = &engine::rectTransformOf(gameObject());
    essentialData = getEssential();
    initCallBacks();
    checkShowScrollBar();
    configContent();
    initList();
}

void ScrollViewConfig::checkShowScrollBar() {
    // With IfNeeded the bars are left as they are.
    if (scrollbarVisibilityEnum != ScrollbarVisibilityEnum::Never) return;
    if (engine::GameObject* bar = _scrollBarHorizontally.get()) engine().destroy(*bar);
    if (engine::GameObject* bar = _scrollBarVerticly.get()) engine().destroy(*bar);
}

// Three items of 100 with spacing 10 give 330, not 320, since the last item's gap counts too.
float ScrollViewConfig::realItemSizeWithSpace(float size) const {
    float count = static_cast<float>(itemCount());
    return count * size + spacing * count;
}

int ScrollViewConfig::gridColumns(float contentWidth) const {
    float inner = contentWidth - static_cast<float>(padding.left + padding.right);
    float pitch = prefabsWidthSize + spacing;
    // Guards the division below, for instance when no template has supplied a cell width and the
    // spacing is 0.
    if (pitch <= 0) return 1;
    // n cells take n widths and n - 1 gaps.
    int columns = static_cast<int>(std::floor((inner + spacing) / pitch));
    // A width of 500 with 10 of padding on each side, cells of 100 and spacing 10 gives floor(490
    // / 110) = 4. Too narrow a content would give 0, by which calculatHeightForGrid() would then
    // divide.
    return std::max(1, columns);
}

double ScrollViewConfig::calculatHeightForGrid(const engine::RectTransform& content) const {
    int columns = gridColumns(content.size().x);
    // The division is done in double so that a part-filled row survives until the rounding: 10
    // items in 4 columns are 2.5, hence 3 rows.
    double rows = std::ceil(static_cast<double>(itemCount()) / columns);
    // Those 3 rows, with cells 100 high, spacing 10 and padding of 10 at top and bottom, come to
    // 300 + 30 + 20 = 350.
    return rows * prefabsHeightSize + rows * spacing + padding.top + padding.bottom;
}

void ScrollViewConfig::configContent() {
    engine::GameObject* contentObj = _Content.get();
    if (!contentObj) return;
    // Without a template the cell sizes already in the fields stay in force.
    if (engine::GameObject* temp = _prefabsTemp.get()) {
        engine::Vec2 cell = engine::rectTransformOf(*temp).size();
        prefabsWidthSize = cell.x;
        prefabsHeightSize = cell.y;
    }
    engine::RectTransform& content = engine::rectTransformOf(*contentObj);
    engine::Vec2 view = _scrollRectTransform->size();
    // Comes before the switch because the grid counts its columns from the content's width.
    content.setSizeDelta(view);
    engine::ScrollRect* scroll = _scrollRect.get();
    switch (scrollDirectionEnum) {
        case ScrollDirectionEnum::Grid: {
            auto& grid = contentObj->addComponent<engine::GridLayoutGroup>();
            if (scroll) scroll->setHorizontal(false);
            _layoutGroup = grid;
            grid.setSpacing({spacing, spacing});
            grid.setPadding(padding);
            grid.setCellSize({prefabsWidthSize, prefabsHeightSize});
            grid.setChildAlignment(engine::TextAnchor::UpperCenter);
            // The layout uses the same column count as the height computed for it.
            grid.setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount,
                               gridColumns(content.size().x));
            // Passes the current width back unchanged, so the column count just fixed still fits.
            content.setSizeDelta(
                {content.size().x, static_cast<float>(calculatHeightForGrid(content))});
            break;
        }
        case ScrollDirectionEnum::Horizontaly: {
            contentObj->addComponent<engine::HorizontalLayoutGroup>().setSpacing(spacing);
            // The length along X follows the item count; isWrapp affects only the height.
            content.setSizeDelta(
                {realItemSizeWithSpace(prefabsWidthSize), isWrapp ? view.y : prefabsHeightSize});
            if (scroll) scroll->setVertical(false);
            break;
        }
        case ScrollDirectionEnum::Verticaly: {
            contentObj->addComponent<engine::VerticalLayoutGroup>().setSpacing(spacing);
            content.setSizeDelta(
                {isWrapp ? view.x : prefabsWidthSize, realItemSizeWithSpace(prefabsHeightSize)});
            if (scroll) scroll->setHorizontal(false);
            break;
        }
    }
}

}  // namespace game
