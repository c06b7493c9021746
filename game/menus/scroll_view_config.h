#pragma once
/// A scroll list laid out once, when its object is created: it asks its subclass how many
/// items there will be, sizes the content for them, gives the content a vertical, horizontal or
/// grid layout, removes the scroll bars when configured without them, and then lets the
/// subclass create the items. A grid fits as many whole columns as the content's width holds
/// after its padding (at least one) and counts the padding in the content's height, so its
/// last row can always be scrolled to.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_types.h"

namespace game {

enum class ScrollDirectionEnum { Verticaly = 0, Horizontaly = 1, Grid = 2 };
enum class ScrollbarVisibilityEnum { IfNeeded = 0, Never = 1 };

/// What a subclass reports before the layout.
struct EssentialDataForInitScrollView {
    int itemCount = 0;
};

class ScrollViewConfig : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> _Content;
    /// The item template; its rectangle's size is the cell size.
    engine::Ref<engine::GameObject> _prefabsTemp;
    ScrollbarVisibilityEnum scrollbarVisibilityEnum = ScrollbarVisibilityEnum::IfNeeded;
    engine::Ref<engine::GameObject> _scrollBarVerticly;
    engine::Ref<engine::GameObject> _scrollBarHorizontally;
    ScrollDirectionEnum scrollDirectionEnum = ScrollDirectionEnum::Verticaly;
    /// Gap between neighbouring items, UI units (both axes in a grid).
    float spacing = 0;
    /// Inner margin of a grid.
    engine::RectOffset padding;
    /// Lists: the content's cross-axis size is the view's rather than the item's.
    bool isWrapp = false;

    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<engine::RectTransform> _scrollRectTransform;
    engine::Ref<engine::GridLayoutGroup> _layoutGroup;
    std::optional<EssentialDataForInitScrollView> essentialData;
    float prefabsWidthSize = 0;
    float prefabsHeightSize = 0;

    void awake() override;

    /// itemCount x size + spacing x itemCount: every item is followed by one gap.
    float realItemSizeWithSpace(float size) const;
    /// Whole columns of the grid for a content of `contentWidth`: at least one.
    int gridColumns(float contentWidth) const;
    /// Rows x (cell height + spacing) plus the grid's top and bottom padding.
    double calculatHeightForGrid(const engine::RectTransform& content) const;

  protected:
    /// Creates the items under _Content; called last.
    virtual void initList() {}
    /// Registers the subclass's callbacks; called second.
    virtual void initCallBacks() {}
    /// How many items the list will hold; called first. No record counts as none.
    virtual std::optional<EssentialDataForInitScrollView> getEssential() { return std::nullopt; }

  private:
    int itemCount() const { return essentialData ? essentialData->itemCount : 0; }
    void checkShowScrollBar();
    void configContent();
};

}  // namespace game
