#pragma once
/// The grace after a continue: a resumed game could be lost again at once to an enemy that stood
/// by the player, so for kSeconds of game time the player's colliders meet no enemy, the player
/// blinks, and every enemy within kNearDistance is set back to kSetBackDistance from the player
/// along its own line. When the grace ends the colliders meet enemies again, and an enemy
/// touching the player then ends the game as any touch does. Sits on the game controller's
/// object; the controller's resume begins it.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine

namespace game {

class ContinueGrace : public engine::Behaviour {
  public:
    static constexpr float kSeconds = 2;
    static constexpr float kNearDistance = 4;
    static constexpr float kSetBackDistance = 6;
    /// Blinks per second (hidden half of each).
    static constexpr float kBlinkHz = 6;

    /// The player, whose colliders and renderers (children included) the grace works on. Set in
    /// the scene.
    engine::Ref<engine::GameObject> player;
    /// The collision group of the enemies, left out of the player's masks during the grace.
    std::uint16_t enemyGroup = 0;

    /// Starts (or restarts) the grace now.
    void begin();
    /// Whether the player cannot be caught now.
    bool active() const { return endsAt_ >= 0; }
    void update() override;
    void onDestroy() override;

  private:
    void setBack();
    void end();
    void setShown(bool shown);

    float endsAt_ = -1;
    float startedAt_ = 0;
    std::vector<std::pair<engine::Ref<engine::Collider>, std::uint16_t>> masks_;
    std::vector<engine::Ref<engine::MeshRenderer>> blinking_;
};

}  // namespace game
