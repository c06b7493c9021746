/*
 * Ties one enemy's life to the crowd that moves it and to the controller that ends the game.
 * start() copies the speed and joins the crowd; enabling and disabling then add and remove it. A
 * contact either ends the game or uses up a bullet, and both ways lead to explodeEnemy().
 */
#include "game/gameplay/enemy.h"

#include <cmath>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/particle_effect.h"
#include "game/gameplay/enemy_crowd.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_feedback.h"
#include "game/gameplay/require.h"
#include "game/state/constant.h"

namespace game {

namespace {

GameController& controllerOf(engine::Engine& engine) {
    return detail::requireComponent<GameController>(detail::requireObject(engine, "GameController"),
                                                    "GameController");
}
}  // namespace

// The stored level is in tenths: the default 5 gives 0.5 and 10 gives full volume.
float explosionVolume() {
    // Read at every explosion: from memory unless a preference was written since.
    return static_cast<float>(engine::PlayerPrefs::getIntCached(
               toString(Constant::SoundViewType::SoundView_Effect), PrefDefaults::SoundVolume)) *
           0.1f;
}

void Enemy::start() {
    // Set before join(), which copies the speed into the crowd's own list; a later change here
    // would not reach the chase.
    enemySpeed = controllerOf(engine()).enemiesSpeed;
    crowd_ = &engine().system<EnemyCrowd>();
    crowd_->join(*this);
}

// Chasing while enabled and active: the crowd steps only its members.
void Enemy::onEnable() {
    // Before start() has run there is no crowd yet, so the first enable does nothing and start()
    // joins instead.
    if (crowd_) crowd_->join(*this);
}

void Enemy::onDisable() {
    if (crowd_) crowd_->leave(*this);
}

void Enemy::onContactBegin(engine::GameObject& other) {
    if (other.compareTag("Player") || other.compareTag("Skin")) {
        other.setActive(false);
        GameController& controller = controllerOf(engine());
        // Recorded before the game ends so that a resume can reactivate exactly the object
        // switched off here.
        controller.rememberCaught(other);
        controller.gameOver();
        explodeEnemy();
    } else if (other.compareTag("Bullet")) {
        engine().destroy(other);
        if (GameFeedback* fx = gameFeedback(engine())) fx->enemyKilled(transform().position());
        explodeEnemy();
        // No game over disables the enemies on this path, so the enemy takes itself out of the
        // chase through onDisable().
        setEnabled(false);
    }
}

void Enemy::explodeEnemy() {
    auto& particles =
        detail::requireComponent<engine::ParticleEffect>(gameObject(), "ParticleEffect");
    auto& audio =
        detail::requireComponent<engine::AudioSourceComponent>(gameObject(), "AudioSource");
    auto& box = detail::requireComponent<engine::BoxCollider>(gameObject(), "BoxCollider");
    audio.setVolume(explosionVolume());
    particles.play();
    audio.play();
    // The object outlives the burst by the clip's length, and without its collider it can neither
    // catch the player nor stop another bullet meanwhile.
    box.setEnabled(false);
    exploded_ = true;
    for (auto& part : mustExpplode) {
        if (engine::GameObject* o = part.get()) o->setActive(false);
    }
    engine().destroy(gameObject(), audio.clip().length());
}

}  // namespace game
