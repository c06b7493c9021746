#pragma once
/// Every chasing enemy, stepped in one pass each frame right after the behaviours' updates:
/// with thousands of enemies, one virtual update each (and a search for the player each) cost
/// more than their physics. An Enemy joins once it has started and while it is enabled and
/// active; the pass moves it towards the object tagged "Player" and turns it to face it.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/system_schedules.h"

namespace engine {
class Transform;
}

namespace game {

class Enemy;

/// One enemy's chase step towards `target`: moves by `step` (placed on target when within a
/// step, backing away when the step is negative), then faces the target with world up.
void chaseStep(engine::Transform& t, engine::Vec3 target, float step);

class EnemyCrowd : public engine::EngineSystem {
  public:
    /// NextFrame, ahead of the routines: after every update, as an update run last would be.
    static constexpr engine::SystemSchedule kSchedule = engine::schedules::kAheadOfRoutines;

    explicit EnemyCrowd(engine::Engine& engine);
    ~EnemyCrowd() override;

    /// Adds the enemy to the pass (again is a no-op), at the speed it has now: an enemy's speed
    /// is fixed when it starts.
    void join(Enemy& enemy);
    /// Takes it out (absent is a no-op).
    void leave(Enemy& enemy);
    std::size_t size() const { return members_.size(); }
    bool contains(const Enemy& enemy) const;

    void onPhase(engine::FramePhase phase) override;

  private:
    // What the pass reads is here or in the transform: the behaviour itself stays untouched.
    struct Member {
        engine::Transform* transform;
        float speed;
        Enemy* enemy;  ///< for the slot of a member moved into a hole
    };
    /// Members stepped together: their positions and results fit in the first-level cache.
    static constexpr std::size_t kBatch = 128;
    struct Batch;
    void chaseBatch(std::size_t from, std::size_t count, engine::Vec3 target, float dt);

    engine::Engine& engine_;
    std::vector<Member> members_;
    std::unique_ptr<Batch> batch_;  ///< the pass's scratch, made once
};

}  // namespace game
