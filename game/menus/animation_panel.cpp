/*
 * Moves the panel between two local positions by handing a tween to the engine's tween system;
 * start must run before hidePanel, which slides back to the position recorded there.
 */
#include "game/menus/animation_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_system.h"

namespace game {

void AnimationPanel::start() {
    firstPositon = transform().localPosition();
}

void AnimationPanel::slideTo(engine::Vec3 to) {
    engine::TweenOptions options;
    options.ease = engine::Ease::OutQuad;
    engine().system<engine::TweenSystem>().moveLocal(gameObject(), to, animationDuration,
                                                     std::move(options));
}

void AnimationPanel::showPanel() {
    if (engine::GameObject* b = blurBackground.get()) b->setActive(true);
    slideTo({0, 0, 0});
}

// The backdrop goes off at once, while the panel still takes animationDuration to slide away.
void AnimationPanel::hidePanel() {
    if (engine::GameObject* b = blurBackground.get()) b->setActive(false);
    slideTo(firstPositon);
}

}  // namespace game
