#pragma once
/// Ties the settings scene's quality dropdown to the engine's quality level: the dropdown
/// shows the stored level when the scene starts, and a choice is logged, stored and applied.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/dropdown.h"

namespace game {

class GraphicListener : public engine::Behaviour {
  public:
    /// Option positions are the quality levels.
    engine::Ref<engine::Dropdown> graphicDropdown;

    void start() override { setQualityValueDropDown(); }
    /// Bound to the dropdown's value-changed event.
    void setGraphicAndResolution(int arg0);

  private:
    void setQualityValueDropDown();
};

}  // namespace game
