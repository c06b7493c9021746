#pragma once
/// An enemy: walks straight at the object tagged "Player" at the speed it copied from the game
/// controller when it started; touching the player ends the game, a bullet makes it explode.
/// The chase itself runs in EnemyCrowd, which steps every enabled enemy in one pass.

#include <array>
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

/// Volume of an explosion for the stored effects level "SoundView_Effect" (0..10, default 5).
float explosionVolume();

class EnemyCrowd;

class Enemy : public engine::Behaviour {
  public:
    /// No per-frame step of its own: the crowd's pass moves it.
    static constexpr engine::FrameSteps kFrameSteps = engine::FrameSteps::None;

    /// The visible part, hidden when the enemy explodes. Set on the template. A fixed array, not
    /// a vector: a pooled enemy's component is made again in every life, and this way that
    /// costs no allocation.
    std::array<engine::Ref<engine::GameObject>, 1> mustExpplode;
    /// Chasing speed in units per second, copied from the controller at start.
    float enemySpeed = 0;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onContactBegin(engine::GameObject& other) override;

    /// Plays the particles and the sound, turns the collider off, hides the visible parts and
    /// has the object destroyed once the sound has played out.
    void explodeEnemy();
    /// Burst: its object stays a moment for the sound, but it is no threat any more.
    bool exploded() const { return exploded_; }

  private:
    friend class EnemyCrowd;
    static constexpr std::size_t kNotInCrowd = static_cast<std::size_t>(-1);

    EnemyCrowd* crowd_ = nullptr;  ///< the engine's, set at start; it outlives the enemy
    std::size_t crowdSlot_ = kNotInCrowd;
    bool exploded_ = false;
};

}  // namespace game
