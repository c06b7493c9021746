#pragma once
/// A panel that slides from where its scene lays it out (hidden) to the centre of its parent
/// (shown) and back, with a backdrop object active exactly while it is shown.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

class AnimationPanel : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> blurBackground;
    float animationDuration = 0.5f;

    void start() override;
    void showPanel();
    void hidePanel();

    /// The hidden position, taken when the scene starts.
    engine::Vec3 firstPositon{};

  private:
    void slideTo(engine::Vec3 to);
};

}  // namespace game
