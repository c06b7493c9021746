/*
 * Turns reports of shots, kills and the player's death into short effects. The report methods
 * start sounds, flashes and shakes and note the times at which they end; update() compares those
 * times with the clock, hides the muzzle flash and moves the camera rig. Each scene reference is
 * tested before use, so a missing one drops only its own effect.
 */
#include "game/gameplay/game_feedback.h"

#include <cmath>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/scene_lookup.h"
#include "engine/render/particle_effect.h"
#include "engine/tween/tween_system.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/play_hints.h"
#include "game/gameplay/player.h"
#include "game/gameplay/player_movement.h"

namespace game {

namespace {
constexpr float kFlashSeconds = 0.16f;
constexpr float kKillFlashSize = 1.5f;
constexpr float kDeathFlashSize = 4.5f;
}  // namespace

GameFeedback* gameFeedback(engine::Engine& engine) {
    engine::GameObject* o = engine.system<engine::SceneLookup>().named("GameFeedback");
    return o ? o->getComponent<GameFeedback>() : nullptr;
}

// Tells a shot from a dry click by the bullet count around Fire(): 5 then 4 is a shot, 0 then 0 is
// a dry click. The gun fires even when the scene has no GameFeedback.
void fireAndReport(engine::Engine& engine, Player& gun) {
    int before = gun.bulletAmmont;
    gun.Fire();
    GameFeedback* fx = gameFeedback(engine);
    if (!fx) return;
    if (gun.bulletAmmont < before) {
        fx->shotFired();
    } else {
        fx->fireWithoutBullets();
    }
}

void GameFeedback::start() {
    // A negative time means no flash is pending. The test keeps a shot reported before start()
    // from losing its flash.
    if (engine::GameObject* m = muzzleFlash.get(); m && muzzleOffAt_ < 0) m->setActive(false);
}

void GameFeedback::update() {
    float now = engine().clock().time();
    if (muzzleOffAt_ >= 0 && now >= muzzleOffAt_) {
        if (engine::GameObject* m = muzzleFlash.get()) m->setActive(false);
        muzzleOffAt_ = -1;
    }
    // The muzzle timer is handled above, so the flash still goes out without a camera rig.
    PlayerMovement* rig = cameraRig.get();
    if (!rig) return;
    if (now >= shakeEnd_) {
        // Zeroed after the end, or the last offset would stay on the camera.
        rig->shake = {};
        return;
    }
    // A jolt that dies away: two fast waves of different rates, so it does not read as a swing.
    float left = (shakeEnd_ - now) / std::max(shakeEnd_ - shakeStart_, 1e-3f);
    // The strength falls in a straight line: halfway through a kill's 0.18 s shake, left is 0.5
    // and a is 0.35 * 0.5 = 0.175.
    float a = shakeAmplitude_ * left;
    float t = now - shakeStart_;
    rig->shake = {a * std::sin(t * 83.0f), a * 0.6f * std::sin(t * 61.0f + 1.3f),
                  a * std::cos(t * 71.0f)};
}

float GameFeedback::shakeLeft() const {
    float now = engine().clock().time();
    return now < shakeEnd_ ? shakeEnd_ - now : 0;
}

// The running shake stays only if it has more time left and is at least as strong. A kill 0.15 s
// into a death shake changes nothing, as 0.3 s exceeds 0.18 s and 0.7 exceeds 0.35.
void GameFeedback::shake(float seconds, float amplitude) {
    float now = engine().clock().time();
    // A stronger or longer jolt under way is not cut short by a weaker one.
    if (now < shakeEnd_ && shakeEnd_ - now > seconds && shakeAmplitude_ >= amplitude) return;
    shakeStart_ = now;
    shakeEnd_ = now + seconds;
    shakeAmplitude_ = amplitude;
}

void GameFeedback::flash(engine::Vec3 at, float size) {
    if (!engine().hasTemplate(kFlashTemplate)) return;
    engine::GameObject& f = engine().instantiate(kFlashTemplate, at + engine::Vec3{0, 0.8f, 0});
    f.transform().setLocalScale({size * 0.3f, size * 0.3f, size * 0.3f});
    engine().system<engine::TweenSystem>().scale(f, {size, size, size}, kFlashSeconds);
    engine().destroy(f, kFlashSeconds);
}

void GameFeedback::play(engine::AudioSourceComponent* source) {
    if (!source) return;
    source->setVolume(explosionVolume());
    source->play();
}

void GameFeedback::shotFired() {
    if (engine::GameObject* m = muzzleFlash.get()) {
        m->setActive(true);
        // Another shot during the flash moves this time on, so rapid fire keeps it lit.
        muzzleOffAt_ = engine().clock().time() + kMuzzleFlashSeconds;
    }
    play(shotSound.get());
}

void GameFeedback::fireWithoutBullets() {
    if (TimedNotice* n = ammoNotice.get()) n->show();
    play(emptySound.get());
}

void GameFeedback::enemyKilled(engine::Vec3 at) {
    ++kills_;
    flash(at, kKillFlashSize);
    shake(kKillShakeSeconds, kKillShakeAmplitude);
}

void GameFeedback::playerCaught(engine::Vec3 at) {
    flash(at, kDeathFlashSize);
    shake(kDeathShakeSeconds, kDeathShakeAmplitude);
    if (engine::ParticleEffect* burst = deathBurst.get()) {
        burst->transform().setPosition(at + engine::Vec3{0, 0.9f, 0});
        burst->play();
    }
    play(caughtSound.get());
}

}  // namespace game
