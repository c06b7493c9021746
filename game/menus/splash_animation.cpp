/*
 * Chains a scale tween, a coroutine and a scene load: the tween's completion callback starts the
 * wait, and the scene to load is looked up only when that wait is over.
 */
#include "game/menus/splash_animation.h"

#include "engine/core/engine.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/tween/tween_system.h"
#include "game/state/constant.h"

namespace game {

std::string SplashAnimation::nextScene(const engine::Engine& engine) {
    std::string home(Constant::ScenesNames::HOME);
    if (engine.hasScene(home)) return home;
    return std::string(Constant::ScenesNames::GAME);
}

engine::Coroutine SplashAnimation::waitThenLoad(SplashAnimation& self) {
    co_yield engine::Wait::seconds(kPauseSeconds);
    self.engine().loadScene(nextScene(self.engine()));
}

void SplashAnimation::start() {
    engine::TweenOptions options;
    // The callback holds a Ref and not a bare this, so if the component is gone when the tween
    // ends, no routine starts.
    options.onComplete = [self = engine::Ref<SplashAnimation>(this)] {
        if (SplashAnimation* s = self.get()) engine::startRoutine(*s, waitThenLoad(*s));
    };
    engine().system<engine::TweenSystem>().scale(gameObject(), {1, 1, 1}, kGrowSeconds,
                                                 std::move(options));
}

}  // namespace game
