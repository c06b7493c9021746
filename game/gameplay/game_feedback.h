#pragma once
/// What a shot, a kill and the player's death feel like: a muzzle flash and a shot sound at
/// each bullet, a notice and a dry click when fire is pressed with none left, a white flash
/// where an enemy bursts with a short screen shake, and a bigger burst, flash, shake and sound
/// when the player is caught. Sits on the play scene's object named "GameFeedback"; the gun's
/// button, the enemies and the controller report to it through the functions below, and a
/// scene without it simply has no effects.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSourceComponent;
class ParticleEffect;
}  // namespace engine

namespace game {

class PlayerMovement;
class TimedNotice;

class GameFeedback : public engine::Behaviour {
  public:
    static constexpr float kMuzzleFlashSeconds = 0.06f;
    static constexpr float kKillShakeSeconds = 0.18f;
    static constexpr float kKillShakeAmplitude = 0.35f;
    static constexpr float kDeathShakeSeconds = 0.45f;
    static constexpr float kDeathShakeAmplitude = 0.7f;
    /// Template of the white flash left where something bursts.
    static constexpr const char* kFlashTemplate = "Prefabs/Effects/Flash";

    // Set in the scene.
    engine::Ref<PlayerMovement> cameraRig;
    engine::Ref<engine::GameObject> muzzleFlash;
    engine::Ref<TimedNotice> ammoNotice;
    engine::Ref<engine::AudioSourceComponent> shotSound;
    engine::Ref<engine::AudioSourceComponent> emptySound;
    engine::Ref<engine::AudioSourceComponent> caughtSound;
    engine::Ref<engine::ParticleEffect> deathBurst;

    void start() override;
    void update() override;

    void shotFired();
    void fireWithoutBullets();
    void enemyKilled(engine::Vec3 at);
    void playerCaught(engine::Vec3 at);

    /// Seconds of shake left (0 when the camera is still).
    float shakeLeft() const;
    int kills() const { return kills_; }

  private:
    void shake(float seconds, float amplitude);
    void flash(engine::Vec3 at, float size);
    void play(engine::AudioSourceComponent* source);

    float muzzleOffAt_ = -1;
    float shakeStart_ = 0, shakeEnd_ = 0, shakeAmplitude_ = 0;
    int kills_ = 0;
};

/// The fire button's press: fires the gun and reports the shot, or the lack of bullets.
void fireAndReport(engine::Engine& engine, class Player& gun);

/// The scene's GameFeedback, or null.
GameFeedback* gameFeedback(engine::Engine& engine);

}  // namespace game
