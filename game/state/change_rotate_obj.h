#pragma once
/// Turns its object about the world's downward axis, through its own position, while the
/// pointer drags on it: by the horizontal pointer motion ("Mouse X") x rotationSpeed x frame
/// delta time, in radians. Vertical motion does nothing.

#include "engine/core/component.h"
#include "engine/platform/object_pointer.h"

namespace game {

class ChangeRotateObj : public engine::Behaviour, public engine::ObjectPointerHandler {
  public:
    float rotationSpeed = 1.5f;

    void onObjectPointerDown() override { dragging_ = true; }
    void onObjectPointerUp() override { dragging_ = false; }
    void update() override;

  private:
    bool dragging_ = false;
};

}  // namespace game
