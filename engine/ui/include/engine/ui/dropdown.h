#pragma once
/// A dropdown: shows its chosen option's text; a tap opens a list of the options over
/// everything (on the top of its canvas, with a screen-wide blocker that closes it), and a tap
/// on an item chooses it and closes the list.

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/text_target.h"
#include "engine/ui/control.h"
#include "engine/ui/event_system.h"

namespace engine {

class Button;

struct DropdownOption {
    std::string text;
};

class Dropdown : public UiControl, public PointerClickHandler {
  public:
    std::vector<DropdownOption>& options() { return options_; }
    const std::vector<DropdownOption>& options() const { return options_; }
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();

    int value() const { return value_; }
    /// Clamped to the options; raises onValueChanged when it changes and refreshes the caption.
    void setValue(int v);
    void setValueWithoutNotify(int v);
    UiEvent<int>& onValueChanged() { return onValueChanged_; }
    /// Puts the chosen option's text into the caption.
    void refreshShownValue();

    /// The label that shows the chosen option (a TextLabel or RtlTextLabel's TextTarget).
    void setCaption(TextTarget* caption);
    TextTarget* caption() const;
    /// Item height in canvas units and font size of the list.
    void setItemHeight(float h) { itemHeight_ = h; }
    void setItemFontSize(float s) { itemFontSize_ = s; }
    /// Items get right-to-left labels.
    void setRightToLeft(bool v) { rtl_ = v; }

    bool isShown() const { return static_cast<bool>(list_); }
    /// Opens the list (when interactable).
    void show();
    void hide();
    /// The item button of option `index` while the list is shown, else null.
    Button* itemButton(int index) const;

    void onPointerClick(const PointerEventData& e) override;
    void onDisable() override;
    void update() override;

  private:
    std::vector<DropdownOption> options_;
    int value_ = 0;
    UiEvent<int> onValueChanged_;
    Ref<Component> caption_;
    TextTarget* captionTarget_ = nullptr;
    Ref<GameObject> list_;
    Ref<GameObject> closedList_;  ///< hidden outside a frame, freed in the next one
    std::vector<Ref<Button>> items_;
    float itemHeight_ = 56;
    float itemFontSize_ = 26;
    bool rtl_ = false;
};

}  // namespace engine
