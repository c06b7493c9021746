#pragma once
/// An enemy: walks straight at the object tagged "Player" at the speed it copied from the game
/// controller when it started; touching the player ends the game, a bullet makes it explode.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Clock;
class SceneLookup;
}  // namespace engine

namespace game {

/// Volume of an explosion for the stored effects level "SoundView_Effect" (0..10, default 5).
float explosionVolume();

class Enemy : public engine::Behaviour {
  public:
    /// The visible parts, hidden in this order when the enemy explodes. Set on the template.
    std::vector<engine::Ref<engine::GameObject>> mustExpplode;
    /// Chasing speed in units per second, copied from the controller at start.
    float enemySpeed = 0;

    void start() override;
    void update() override;
    void onContactBegin(engine::GameObject& other) override;

    /// Plays the particles and the sound, turns the collider off, hides the visible parts and
    /// has the object destroyed once the sound has played out.
    void explodeEnemy();

  private:
    // The engine's, living as long as it: reached once, not through the object every frame.
    engine::SceneLookup* lookup_ = nullptr;
    const engine::Clock* clock_ = nullptr;
};

}  // namespace game
