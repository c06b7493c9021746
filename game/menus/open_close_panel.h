#pragma once
/// Grows a panel from nothing to full size and shrinks it back, covering a fixed share of the
/// remaining distance each frame; the step switches itself off once the scale is at its target.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class OpenClosePanel : public engine::Behaviour {
  public:
    void start() override;
    void update() override;

    void OpenDialog();
    void CloseDialog();

    float TimeScale = 8;
    engine::Vec3 ClosePanelVector3{0, 0, 0};
    engine::Vec3 OpenPanelVector3{1, 1, 1};
    bool isOpen = false;
};

}  // namespace game
