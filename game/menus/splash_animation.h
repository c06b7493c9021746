#pragma once
/// The splash that opens the app: grows its object to full size, pauses a second and loads the
/// home scene.

#include "engine/core/component.h"
#include "engine/routine/coroutine.h"

namespace game {

class SplashAnimation : public engine::Behaviour {
  public:
    void start() override;

    /// Seconds of the growth and of the pause after it.
    static constexpr float kGrowSeconds = 1.5f;
    static constexpr float kPauseSeconds = 1.0f;

    /// The scene the splash leads to: "Home", or the play scene while this build has no home.
    static std::string nextScene(const engine::Engine& engine);

  private:
    static engine::Coroutine waitThenLoad(SplashAnimation& self);
};

}  // namespace game
