#pragma once
/// Base of the controls that take input (button, slider, dropdown): the interactable flag and
/// the tints of their target graphic in the normal, pressed and disabled looks.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ControlColors {
    Color normal{1, 1, 1, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class UiControl : public Component {
  public:
    /// The flag as set; isInteractable() also asks the enclosing groups.
    bool interactable() const { return interactable_; }
    void setInteractable(bool v);
    /// Set, active and enabled, and no enclosing group forbids it.
    bool isInteractable() const;

    /// The graphic tinted by the looks (the Graphic on this object unless set).
    Graphic* targetGraphic() const;
    const ControlColors& colors() const { return colors_; }
    bool isPressed() const { return pressed_; }

    void onEnable() override { refreshLook(); }
    void onDisable() override;

    /// Applies the tint for the current state (the layout pass calls it every frame so a
    /// group's interactable switch shows at once).
    void refreshLook();
    /// Same, with the enclosing groups' verdict already known.
    void refreshLook(bool groupsAllow);

    /// Whether the interface reads right to left, as the layout pass last said.
    bool interfaceRightToLeft() const { return interfaceRtl_; }
    /// Used by the layout pass each frame; a control that mirrors under right-to-left reading
    /// hears of a change through onReadingDirectionChanged.
    void setInterfaceRightToLeft(bool rightToLeft) {
        if (interfaceRtl_ == rightToLeft) return;
        interfaceRtl_ = rightToLeft;
        onReadingDirectionChanged();
    }

  protected:
    void setPressed(bool p);
    virtual void onReadingDirectionChanged() {}

  private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool interfaceRtl_ = false;
    Ref<Graphic> target_;
    ControlColors colors_;
};

}  // namespace engine
