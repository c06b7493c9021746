#pragma once
/// Keeps the player on the arena floor: after every frame's steering its position is held
/// inside the walls, so walking into a wall stops the player there instead of passing through.

#include "engine/core/component.h"

namespace game {

class ArenaBounds : public engine::Behaviour {
  public:
    /// `halfExtent`: how far from the origin along X and Z the object's position may go.
    explicit ArenaBounds(float halfExtent) : halfExtent_(halfExtent) {}
    float halfExtent() const { return halfExtent_; }
    void lateUpdate() override;

  private:
    float halfExtent_;
};

}  // namespace game
