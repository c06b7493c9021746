#include "game/gameplay/enemy_crowd.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene_lookup.h"
#include "engine/core/transform.h"
#include "game/gameplay/enemy.h"

namespace game {

namespace {

// The step itself, inlined into the crowd's pass.
[[gnu::always_inline]] inline void chase(engine::Transform& t, engine::Vec3 target, float step) {
    if (t.parent()) {
        t.setPosition(engine::moveTowards(t.position(), target, step));
        t.lookAt(target, {0, 1, 0});
        return;
    }
    // A root object, as every spawned enemy is: the move and the turn share one direction.
    const engine::Vec3 at = t.localPosition();
    const engine::Vec3 to = target - at;
    const float d2 = engine::dot(to, to);
    if (d2 == 0) return;  // on target: stays, and has no direction to face
    if (step >= 0 && d2 <= step * step) {
        t.setLocalPosition(target);
        return;
    }
    const float d = std::sqrt(d2);
    t.setLocalPosition(at + to * (step / d));
    // What is left to walk points the same way as `to`; closer than 1e-6 it faces nothing.
    const float left = d - step;
    if (left * left < 1e-12f) return;
    engine::Quat facing;
    if (!engine::lookRotationUpright(to, d, facing)) facing = engine::Quat::lookRotation(to);
    t.setLocalRotation(facing);
}

}  // namespace

void chaseStep(engine::Transform& t, engine::Vec3 target, float step) {
    chase(t, target, step);
}

void EnemyCrowd::join(Enemy& enemy) {
    if (enemy.crowdSlot_ != Enemy::kNotInCrowd) return;
    enemy.crowdSlot_ = members_.size();
    members_.push_back({&enemy.transform(), enemy.enemySpeed, &enemy});
}

void EnemyCrowd::leave(Enemy& enemy) {
    const std::size_t slot = enemy.crowdSlot_;
    if (slot == Enemy::kNotInCrowd) return;
    enemy.crowdSlot_ = Enemy::kNotInCrowd;
    // The last member takes the hole: the pass's order does not matter, each moves alone.
    if (slot + 1 != members_.size()) {
        members_[slot] = members_.back();
        members_[slot].enemy->crowdSlot_ = slot;
    }
    members_.pop_back();
}

bool EnemyCrowd::contains(const Enemy& enemy) const {
    return enemy.crowdSlot_ != Enemy::kNotInCrowd && enemy.crowdSlot_ < members_.size() &&
           members_[enemy.crowdSlot_].enemy == &enemy;
}

void EnemyCrowd::onPhase(engine::FramePhase) {
    if (members_.empty()) return;
    engine::GameObject* player = engine_.system<engine::SceneLookup>().tagged("Player");
    if (!player) return;
    const engine::Vec3 target = player->transform().position();
    const float dt = engine_.clock().deltaTime();
    // The members' objects lie scattered in memory: ask for them a few members ahead.
    constexpr std::size_t kAhead = 8;
    const std::size_t n = members_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(members_[i + kAhead].transform);
        const Member& m = members_[i];
        chase(*m.transform, target, m.speed * dt);
    }
}

}  // namespace game
