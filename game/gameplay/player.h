#pragma once
/// The player's gun, the bullets it fires and the walls that stop them. The gun sits on the
/// scene object named "Player"; each wave of enemies grants bullets through setBulletAmmont.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class Player : public engine::Behaviour {
  public:
    /// Units per second of a fired bullet (set at start).
    float bulletSpeed = 0;
    /// Resource path of the bullet template (its root carries the rigid body). Set in the scene.
    std::string bullet;
    /// Bullets left.
    int bulletAmmont = 0;
    /// The muzzle object: bullets appear at its world position. Set in the scene.
    engine::Ref<engine::GameObject> gun;
    /// Bonus bullets granted with every wave (set at start).
    int numberOfGitBullet = 0;

    void start() override;

    /// Spends one bullet, if any is left, and sends it straight ahead of the player.
    void Fire();
    /// Adds the bullets of a wave: the argument plus the per-wave bonus.
    void setBulletAmmont(int bulletAmmont);

  private:
    void setBulletTextUI();
};

/// A fired bullet: a wall destroys it; an enemy destroys it in its own contact step.
class Bullet : public engine::Behaviour {
  public:
    void onContactBegin(engine::GameObject& other) override;
};

/// Marks the arena's walls (recognised by their tag "Wall"); does nothing itself.
class Wall : public engine::Behaviour {};

}  // namespace game
