/*
 * Firing spends a bullet, rewrites the counter label and launches an instance of the bullet
 * template; granting bullets takes the same path to the label. A missing label or rigid body
 * raises an exception through the detail helpers.
 */
#include "game/gameplay/player.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/text_target.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/require.h"

namespace game {

namespace {
constexpr float kBulletSpeed = 80;
constexpr int kBulletsPerWave = 5;
}  // namespace

void Player::start() {
    bulletSpeed = kBulletSpeed;
    numberOfGitBullet = kBulletsPerWave;
}

void Player::Fire() {
    if (bulletAmmont < 1) return;
    bulletAmmont = bulletAmmont - 1;
    setBulletTextUI();
    engine::Transform& own = transform();
    // The shot starts at the gun but takes the player's rotation and forward direction, so the
    // gun's own tilt does not matter.
    engine::GameObject& shot =
        engine().instantiate(bullet, gun->transform().position(), own.rotation());
    detail::requireComponent<engine::Rigidbody>(shot, "Rigidbody")
        .setVelocity(own.forward() * bulletSpeed);
}

void Player::setBulletAmmont(int count) {
    // With 3 left, a count of 4 and the bonus of 5, the total becomes 12.
    bulletAmmont = bulletAmmont + count + numberOfGitBullet;
    setBulletTextUI();
}

void Player::setBulletTextUI() {
    engine::GameObject& label = detail::requireObject(engine(), "BulletText");
    detail::requireComponent<engine::TextTarget>(label, "text label")
        .setText(std::to_string(bulletAmmont));
}

void Bullet::onContactBegin(engine::GameObject& other) {
    if (other.compareTag("Wall")) engine().destroy(gameObject());
}

}  // namespace game
