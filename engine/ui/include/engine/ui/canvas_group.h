#pragma once
/// Group opacity: one alpha applied to the object's graphics and all its children's, and
/// switches for whether the group's controls take input and block pointer hits.

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_; }
    /// Clamped to [0, 1].
    void setAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    /// False makes every control in the group non-interactable.
    bool interactable() const { return interactable_; }
    void setInteractable(bool v) { interactable_ = v; }
    /// False lets pointer hits pass through the group's graphics to what lies under them.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool v) { blocksRaycasts_ = v; }

  private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

/// Product of the alphas of the enabled groups on the object and its parents.
float effectiveGroupAlpha(const GameObject& object);
/// False when an enabled group on the object or a parent is not interactable.
bool groupsAllowInteraction(const GameObject& object);

}  // namespace engine
