#include "game/gameplay/enemy_crowd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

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

// One batch's positions and steps, then its results: flat arrays of 32-bit lanes, which the
// compiler keeps in vector registers. What applies to a member is a set of bits (`What`).
namespace {
constexpr std::size_t kLanes = 128;
struct Lanes {
    float x[kLanes], y[kLanes], z[kLanes], step[kLanes];
    float qx[kLanes], qy[kLanes], qz[kLanes], qw[kLanes];
    std::uint32_t root[kLanes];
    std::uint32_t what[kLanes];
};
}  // namespace

struct EnemyCrowd::Batch : Lanes {
    static_assert(kBatch == kLanes);
};

namespace {

// What the write pass does with a member, checked in chase()'s order.
enum What : std::uint32_t {
    kRoot = 1,      ///< no parent: the batch's results apply (else the general step)
    kOnTarget = 2,  ///< stays: no direction to face
    kLands = 4,     ///< within a step: placed on the target, not turned
    kArrives = 8,   ///< moved, and closer than 1e-6 left: faces nothing
    kUpright = 16,  ///< the facing worked out is good (else the general turn)
};

// The middle pass of a batch: every member's move and turn, with no branch. Built for the
// processor's widest vectors where it has them: the same operations (no fused multiply-add),
// so the same bits, on eight lanes at once.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__GLIBC__)
__attribute__((target_clones("avx2", "default")))
#endif
void workOut(Lanes& b, std::size_t count, engine::Vec3 target) {
    for (std::size_t i = 0; i < count; ++i) {
        const float step = b.step[i];
        const float tx = target.x - b.x[i], ty = target.y - b.y[i], tz = target.z - b.z[i];
        const float d2 = tx * tx + ty * ty + tz * tz;
        const float d = std::sqrt(d2);
        const float k = step / d;
        const float left = d - step;
        // lookRotationUpright(to, d), both sides made and one chosen.
        const float h2 = tx * tx + tz * tz;
        const float h = std::sqrt(h2);
        // Both made first: a choice between values, not between sums, has no branch.
        const float cyAhead = h + tz, cyAway = std::fabs(tx);
        const float syAway = std::copysign(h - tz, tx);
        const bool away = tz < 0;
        const float cy = away ? cyAway : cyAhead;
        const float sy = away ? syAway : tx;
        const float cp = d + h, sp = -ty;
        const float qx = cy * sp, qy = sy * cp, qz = -sy * sp, qw = cy * cp;
        const float n2 = qx * qx + qy * qy + qz * qz + qw * qw;
        const float inv = 1.0f / std::sqrt(n2);
        b.x[i] = b.x[i] + tx * k;
        b.y[i] = b.y[i] + ty * k;
        b.z[i] = b.z[i] + tz * k;
        b.qx[i] = qx * inv;
        b.qy[i] = qy * inv;
        b.qz[i] = qz * inv;
        b.qw[i] = qw * inv;
        // Bits, not && and ?:, so that the loop has no branch.
        const std::uint32_t onTarget = d2 == 0;
        const std::uint32_t lands = static_cast<std::uint32_t>(step >= 0) & (d2 <= step * step);
        const std::uint32_t arrives = left * left < 1e-12f;
        const std::uint32_t upright =
            static_cast<std::uint32_t>(h2 > 1e-12f * (d * d)) & (n2 > 1e-18f);
        b.what[i] = b.root[i] | onTarget << 1 | lands << 2 | arrives << 3 | upright << 4;
    }
}

}  // namespace

EnemyCrowd::EnemyCrowd(engine::Engine& engine)
    : engine_(engine), batch_(std::make_unique<Batch>()) {}

EnemyCrowd::~EnemyCrowd() = default;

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
    const std::size_t n = members_.size();
    for (std::size_t from = 0; from < n; from += kBatch) {
        chaseBatch(from, std::min(kBatch, n - from), target, dt);
    }
}

// A batch's steps in three passes: the positions read from the transforms, the moves and the
// turns worked out over those flat arrays with no branch (every case's result is made and the
// case kept beside it: a crowd faces every way, so a branch on the side it faces was a guess
// lost for half of it), then the transforms written. Each root moves alone, so reading them all
// first changes nothing; a parented member takes the general step in the write pass, in order.
// The arithmetic is chase()'s operation for operation, so the results are the same bits.
void EnemyCrowd::chaseBatch(std::size_t from, std::size_t count, engine::Vec3 target, float dt) {
    Batch& b = *batch_;
    // The members' objects lie scattered in memory: ask for them a few members ahead.
    constexpr std::size_t kAhead = 8;
    const std::size_t n = members_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (from + i + kAhead < n) __builtin_prefetch(members_[from + i + kAhead].transform);
        const Member& m = members_[from + i];
        const engine::Vec3 at = m.transform->localPosition();
        b.root[i] = m.transform->parent() == nullptr ? std::uint32_t{kRoot} : 0u;
        b.x[i] = at.x;
        b.y[i] = at.y;
        b.z[i] = at.z;
        b.step[i] = m.speed * dt;
    }
    workOut(b, count, target);
    for (std::size_t i = 0; i < count; ++i) {
        engine::Transform& t = *members_[from + i].transform;
        const std::uint32_t what = b.what[i];
        if (!(what & kRoot)) {
            chase(t, target, b.step[i]);
        } else if (what & kOnTarget) {
        } else if (what & kLands) {
            t.setLocalPosition(target);
        } else {
            // Looking straight up or down takes the general turn, from what was left to walk.
            const engine::Vec3 to = target - t.localPosition();
            t.setLocalPosition({b.x[i], b.y[i], b.z[i]});
            if (what & kArrives) continue;
            t.setLocalRotation((what & kUpright) ? engine::Quat{b.qx[i], b.qy[i], b.qz[i], b.qw[i]}
                                                 : engine::Quat::lookRotation(to));
        }
    }
}

}  // namespace game
