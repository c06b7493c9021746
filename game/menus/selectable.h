#pragma once
/// An item of a list in which one item at a time is marked as chosen. The mark is the image
/// on the item's second child; the chosen position is stored under a key shared by the list's
/// items. An item under the list's content takes its index from its position there. A tap on
/// the stored item shows its mark; a stored position that names no item clears nothing.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Selectable : public engine::Behaviour {
  public:
    using Action = std::function<void(int)>;

    /// The list's content: its children are the items in order.
    engine::Ref<engine::GameObject> _Content;
    int index = 0;
    bool isSelectable = true;
    /// The mark shown when the item is created comes from the stored position.
    bool isSaveLastIndex = true;
    std::string savedIndexName;
    /// False when another behaviour stores the chosen position under savedIndexName (the skin
    /// list, whose skinsBtn writes "SkinId"): the item then only moves its mark.
    bool storesChoice = true;
    /// The stored position as last read.
    int lastPosition = 0;

    void awake() override { initSelectable(); }

    /// Bound to the item's button: plays the click sound, then moves the mark here.
    virtual void onClicked();
    void initSelectable();
    void ItemSelected(int index, const Action& action);
    void ShowLastSelected(int index, const Action& action);

    /// Shows or hides this item's mark.
    void setMark(bool shown);
    bool markShown() const;

  private:
    int storedPosition() const;
    /// The item at `position` under _Content, or null when there is none.
    Selectable* itemAt(int position) const;
};

}  // namespace game
