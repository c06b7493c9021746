#pragma once
/// A push button: a tap (press and release over it without a drag) raises onClick when it is
/// interactable. Listeners run in the order they were added.

#include "engine/ui/control.h"
#include "engine/ui/event_system.h"

namespace engine {

class Button : public UiControl,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
  public:
    UiEvent<>& onClick() { return onClick_; }
    /// Raises onClick as a tap would (nothing when not interactable).
    void press();

    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerClick(const PointerEventData& e) override;

  private:
    UiEvent<> onClick_;
};

}  // namespace engine
